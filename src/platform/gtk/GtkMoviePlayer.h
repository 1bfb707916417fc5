#pragma once

// The desktop's movie player: a GStreamer playbin whose pictures arrive in
// an app sink and are shown as textures in a GtkPicture; the sound goes to
// the system's audio output. (GTK's own media stream plays a video fetched
// over HTTP without keeping to its clock, so the player runs the pipeline
// itself.) The bus's messages become the player's state and finish reason:
// the end of the stream ends playback, an error (a broken file, no plugin
// for the format, a dead server) finishes with a playback error.
//
// Pictures are made on GStreamer's streaming thread and handed to the main
// loop through a small shared frame slot; everything else runs on the main
// loop.

#include <gst/gst.h>
#include <gtk/gtk.h>

#include <memory>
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

    // The picture widget, made on first use; owned by the player.
    GtkWidget* widget();

    struct FrameSlot;

  private:
    static gboolean busMessage(GstBus* bus, GstMessage* message, gpointer self);
    void handle(GstMessage* message);
    void streamPrepared();
    void fail(const std::string& why);

    GstElement* pipeline_ = nullptr;
    guint busWatch_ = 0;
    GtkWidget* picture_ = nullptr;
    std::shared_ptr<FrameSlot> frames_;
    bool streamReady_ = false;
    bool wantsPlaying_ = false;
};

}  // namespace velmo::platform
