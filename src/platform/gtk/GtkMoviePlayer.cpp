#include "platform/gtk/GtkMoviePlayer.h"

#include "platform/Log.h"

namespace velmo::platform {

GtkMoviePlayer::GtkMoviePlayer(const std::string& url) : MoviePlayer(url) {
    GFile* file = g_file_new_for_uri(url.c_str());
    stream_ = gtk_media_file_new_for_file(file);
    g_object_unref(file);
    for (const char* signal :
         {"notify::prepared", "notify::playing", "notify::ended", "notify::error"})
        g_signal_connect(stream_, signal, G_CALLBACK(streamChanged), this);
}

GtkMoviePlayer::~GtkMoviePlayer() {
    g_signal_handlers_disconnect_by_data(stream_, this);
    gtk_media_stream_pause(stream_);
    if (video_)
        g_object_unref(video_);
    g_object_unref(stream_);
}

GtkWidget* GtkMoviePlayer::widget() {
    if (!video_) {
        video_ = GTK_WIDGET(g_object_ref_sink(gtk_video_new_for_media_stream(stream_)));
        gtk_video_set_autoplay(GTK_VIDEO(video_), FALSE);
        gtk_widget_set_hexpand(video_, TRUE);
        gtk_widget_set_vexpand(video_, TRUE);
    }
    return video_;
}

void GtkMoviePlayer::prepareToPlay() {
    MoviePlayer::prepareToPlay();
    followStream();
}

void GtkMoviePlayer::play() {
    if (hasFinished())
        return;
    gtk_media_stream_play(stream_);
    MoviePlayer::play();
}

void GtkMoviePlayer::pause() {
    if (hasFinished())
        return;
    gtk_media_stream_pause(stream_);
    MoviePlayer::pause();
}

void GtkMoviePlayer::stop(MovieFinishReason reason) {
    gtk_media_stream_pause(stream_);
    MoviePlayer::stop(reason);
}

double GtkMoviePlayer::currentPlaybackTime() const {
    return static_cast<double>(gtk_media_stream_get_timestamp(stream_)) / G_USEC_PER_SEC;
}

void GtkMoviePlayer::streamChanged(GObject* /*stream*/, GParamSpec* /*property*/, gpointer self) {
    static_cast<GtkMoviePlayer*>(self)->followStream();
}

void GtkMoviePlayer::followStream() {
    if (!isPrepared() || hasFinished())
        return;
    if (const GError* error = gtk_media_stream_get_error(stream_)) {
        log(LogLevel::Warning, "video",
            std::string("Cannot play ") + contentURL() + ": " + error->message);
        reportPlaybackState(MoviePlaybackState::Stopped);
        reportFinished(MovieFinishReason::PlaybackError);
        return;
    }
    if (gtk_media_stream_is_prepared(stream_) && !seeked_) {
        seeked_ = true;
        if (initialPlaybackTime > 0 && gtk_media_stream_is_seekable(stream_))
            gtk_media_stream_seek(stream_,
                                  static_cast<gint64>(initialPlaybackTime * G_USEC_PER_SEC));
    }
    if (gtk_media_stream_get_ended(stream_)) {
        reportPlaybackState(MoviePlaybackState::Stopped);
        reportFinished(MovieFinishReason::PlaybackEnded);
        return;
    }
    reportPlaybackState(gtk_media_stream_get_playing(stream_) ? MoviePlaybackState::Playing
                                                              : MoviePlaybackState::Paused);
}

}  // namespace velmo::platform
