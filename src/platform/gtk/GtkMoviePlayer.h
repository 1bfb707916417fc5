#pragma once

// The desktop's movie player: GStreamer through GTK's media stream
// (GtkMediaFile, which needs GTK's GStreamer media module and the GStreamer
// plugins for the container, the codecs and GL output) shown in a GtkVideo.
// The stream's playing, ended and error properties become the player's
// state and finish reason; a stream that cannot be opened (no media module,
// a broken file) finishes with a playback error.

#include <gtk/gtk.h>

#include <string>

#include "platform/MoviePlayer.h"

namespace velmo::platform {

class GtkMoviePlayer : public MoviePlayer {
  public:
    explicit GtkMoviePlayer(const std::string& url);
    ~GtkMoviePlayer() override;

    void prepareToPlay() override;
    void play() override;
    void pause() override;
    void stop(MovieFinishReason reason) override;
    double currentPlaybackTime() const override;

    // The video widget, made on first use; owned by the player.
    GtkWidget* widget();

  private:
    static void streamChanged(GObject* stream, GParamSpec* property, gpointer self);
    void followStream();

    GtkMediaStream* stream_;
    GtkWidget* video_ = nullptr;
    bool seeked_ = false;
};

}  // namespace velmo::platform
