#pragma once

// Interface sounds on the desktop: each sound is a short tone written once
// as a WAV file into the cache directory and played through GTK's media
// stream (GStreamer). Without audio the stream fails quietly; the sound is
// still recorded as played.

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "platform/Sounds.h"

namespace velmo::platform {

class GtkSounds : public Sounds {
  public:
    explicit GtkSounds(std::string cacheDirectory);
    ~GtkSounds() override;
    GtkSounds(const GtkSounds&) = delete;
    GtkSounds& operator=(const GtkSounds&) = delete;

    // The WAV bytes of a sound ("tap": one click, "multitap": a quick run
    // of clicks; anything else: a tap).
    static std::string waveOf(const std::string& name);

  protected:
    void output(const std::string& name) override;

  private:
    std::string directory_;
    // Streams still playing; the oldest go when more are started.
    std::vector<GtkMediaStream*> playing_;
};

}  // namespace velmo::platform
