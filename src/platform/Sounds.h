#pragma once

// Short interface sounds ("tap", "multitap"), played by name and forgotten.
// The base keeps the names played, newest last, so the headless runner and
// tests can tell what the reader would have heard; a backend with audio
// overrides output() to make them heard. Main run loop only.

#include <string>
#include <vector>

namespace velmo::platform {

class Sounds {
  public:
    virtual ~Sounds() = default;

    // Plays the named sound once (a second play may overlap the first).
    void play(const std::string& name);
    // Every sound played so far, oldest first.
    const std::vector<std::string>& played() const { return played_; }

  protected:
    // Makes the sound heard; the base is silent.
    virtual void output(const std::string& /*name*/) {}

  private:
    std::vector<std::string> played_;
};

}  // namespace velmo::platform
