#pragma once

// The wallet's passes: where the platform keeps them (device().
// passLibraryAvailable), a downloaded file is checked to be a pass before the
// reader is offered to add it, and added passes are kept as files in
// "Passes" in the documents directory. One per application context
// (PassLibrary::shared()).
//
// A pass is a zip archive holding "manifest.json", "signature" and
// "pass.json", a JSON object with a "passTypeIdentifier" and a
// "serialNumber" (texts).

#include <optional>
#include <string>
#include <vector>

namespace velmo::platform {

struct PassInfo {
    std::string passTypeIdentifier;
    std::string serialNumber;
    std::string description;
};

class PassLibrary {
  public:
    static PassLibrary& shared();
    static bool isPassLibraryAvailable();

    // What the file holds when it is a pass; none otherwise. Reads only
    // the archive's directory and "pass.json" (at most 1 MiB).
    static std::optional<PassInfo> readPass(const std::string& bytes);

    // Keeps the pass; answers the error's description when it failed.
    std::optional<std::string> addPass(const std::string& bytes);
    const std::vector<std::string>& passFiles() const { return files_; }

  private:
    std::vector<std::string> files_;
};

}  // namespace velmo::platform
