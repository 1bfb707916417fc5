/*
 * Plays a video URL through a GStreamer playbin whose appsink delivers RGBA pictures, which are
 * shown in a GtkPicture. On the streaming thread each sample is copied into a shared FrameSlot,
 * and at most one idle hand-over is queued at a time; on the main loop that hand-over turns the
 * newest pixels into a texture. Bus messages drive the player: the first ASYNC_DONE marks the
 * stream ready, applies the initial seek and starts playing if play() was already asked for, while
 * errors and end of stream report the finish to MoviePlayer. prepareToPlay pauses the pipeline to
 * preroll it.
 */
#include "platform/gtk/GtkMoviePlayer.h"

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

#include <mutex>

#include "platform/Log.h"
#include "platform/gtk/GtkWidgets.h"

namespace velmo::platform {

// The newest picture from the streaming thread, waiting for the main loop.
// The lock guards the picture and the "a hand-over is queued" flag only.
struct GtkMoviePlayer::FrameSlot {
    std::mutex lock;
    // An owned reference to the newest copied pixels; a newer frame replaces it.
    GBytes* pixels = nullptr;
    int width = 0, height = 0;
    gsize stride = 0;
    // Set from the moment a hand-over is queued until showNewestFrame runs, so a burst of frames
    // queues only one idle callback.
    bool queued = false;
    // Main loop only; cleared when the player goes.
    GtkWidget* picture = nullptr;

    // Drops a frame that was copied but never shown.
    ~FrameSlot() {
        if (pixels)
            g_bytes_unref(pixels);
    }
};

namespace {

using FrameSlot = GtkMoviePlayer::FrameSlot;

bool gstreamerReady() {
    // The static local runs gst_init_check once per process; the first result is kept, so a
    // failure is not retried.
    static const bool ready = [] {
        GError* error = nullptr;
        bool ok = gst_init_check(nullptr, nullptr, &error);
        if (!ok) {
            log(LogLevel::Warning, "video",
                std::string("GStreamer cannot start: ") + (error ? error->message : "unknown"));
            g_clear_error(&error);
        }
        return ok;
    }();
    return ready;
}

// Main loop: shows the newest picture.
gboolean showNewestFrame(gpointer data) {
    // The idle source holds its own heap shared_ptr, which keeps the slot alive even if the player
    // is destroyed before the idle runs.
    auto& slot = **static_cast<std::shared_ptr<FrameSlot>*>(data);
    GBytes* pixels = nullptr;
    int width = 0, height = 0;
    gsize stride = 0;
    {
        std::lock_guard guard(slot.lock);
        // Takes the pixels and leaves the slot empty, so the texture work happens outside the
        // lock.
        std::swap(pixels, slot.pixels);
        width = slot.width;
        height = slot.height;
        stride = slot.stride;
        // Clearing the flag under the lock lets any sample that arrives after this point queue a
        // new hand-over.
        slot.queued = false;
    }
    // picture is null until widget() is called or after the player is gone; the frame is then only
    // dropped.
    if (pixels && slot.picture) {
        GdkTexture* texture =
            gdk_memory_texture_new(width, height, GDK_MEMORY_R8G8B8A8, pixels, stride);
        gtk_picture_set_paintable(GTK_PICTURE(slot.picture), GDK_PAINTABLE(texture));
        g_object_unref(texture);
    }
    if (pixels)
        g_bytes_unref(pixels);
    return G_SOURCE_REMOVE;
}

// The destroy notify for both the idle sources and the appsink callbacks: it deletes that holder's
// heap shared_ptr and so drops its share of the slot.
void forgetSlot(gpointer data) {
    delete static_cast<std::shared_ptr<FrameSlot>*>(data);
}

// Streaming thread: copies the picture out and queues one hand-over.
GstFlowReturn takeSample(GstAppSink* sink, gpointer data) {
    auto& slot = *static_cast<std::shared_ptr<FrameSlot>*>(data);
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (!sample)
        return GST_FLOW_OK;
    GstVideoInfo info;
    GstMapInfo map;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    // When the caps cannot be read or the buffer cannot be mapped, the sample is dropped and
    // streaming goes on.
    if (buffer && gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) &&
        gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        // Copying the bytes lets the buffer be unmapped and given back to the pipeline at once.
        GBytes* pixels = g_bytes_new(map.data, map.size);
        gst_buffer_unmap(buffer, &map);
        GBytes* replaced = nullptr;
        bool queue = false;
        {
            std::lock_guard guard(slot->lock);
            replaced = slot->pixels;
            slot->pixels = pixels;
            slot->width = GST_VIDEO_INFO_WIDTH(&info);
            slot->height = GST_VIDEO_INFO_HEIGHT(&info);
            slot->stride = static_cast<gsize>(GST_VIDEO_INFO_PLANE_STRIDE(&info, 0));
            // For example, three samples that arrive before the main loop runs replace the pixels
            // twice but queue one idle, which shows the third.
            queue = !slot->queued;
            slot->queued = true;
        }
        // The replaced frame is released outside the lock.
        if (replaced)
            g_bytes_unref(replaced);
        if (queue)
            g_idle_add_full(G_PRIORITY_DEFAULT, showNewestFrame,
                            new std::shared_ptr<FrameSlot>(slot), forgetSlot);
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

}  // namespace

GtkMoviePlayer::GtkMoviePlayer(const std::string& url)
    : MoviePlayer(url), frames_(std::make_shared<FrameSlot>()) {
    if (!gstreamerReady())
        return;
    pipeline_ = gst_element_factory_make("playbin", nullptr);
    GstElement* sink = gst_element_factory_make("appsink", nullptr);
    if (!pipeline_ || !sink) {
        if (sink)
            gst_object_unref(sink);
        if (pipeline_)
            gst_object_unref(pipeline_);
        // A null pipeline means the video cannot be played; prepareToPlay reports that failure
        // later.
        pipeline_ = nullptr;
        log(LogLevel::Warning, "video", "GStreamer has no playbin or appsink");
        return;
    }
    GstCaps* caps = gst_caps_from_string("video/x-raw,format=RGBA");
    gst_app_sink_set_caps(GST_APP_SINK(sink), caps);
    gst_caps_unref(caps);
    // Keep to the clock, and drop rather than queue when the screen lags.
    g_object_set(sink, "sync", TRUE, "max-buffers", 2, "drop", TRUE, nullptr);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = takeSample;
    // The appsink callbacks hold their own share of the slot, released through forgetSlot.
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks,
                               new std::shared_ptr<FrameSlot>(frames_), forgetSlot);
    g_object_set(pipeline_, "uri", url.c_str(), "video-sink", sink, nullptr);
    GstBus* bus = gst_element_get_bus(pipeline_);
    // The watch is given a raw this, so the destructor removes it before the object goes.
    busWatch_ = gst_bus_add_watch(bus, busMessage, this);
    gst_object_unref(bus);
}

GtkMoviePlayer::~GtkMoviePlayer() {
    // Cleared first, so an idle hand-over still queued drops its frame instead of using the
    // released widget.
    frames_->picture = nullptr;
    if (busWatch_)
        g_source_remove(busWatch_);
    if (pipeline_) {
        gst_element_set_state(pipeline_, GST_STATE_NULL);
        gst_object_unref(pipeline_);
    }
    if (picture_)
        g_object_unref(picture_);
}

GtkWidget* GtkMoviePlayer::widget() {
    if (!picture_) {
        // ref_sink keeps the widget alive when it is taken out of its parent; the destructor
        // releases it.
        picture_ = GTK_WIDGET(g_object_ref_sink(gtk_picture_new()));
        gtk_picture_set_content_fit(GTK_PICTURE(picture_), GTK_CONTENT_FIT_CONTAIN);
        gtk_widget_set_hexpand(picture_, TRUE);
        gtk_widget_set_vexpand(picture_, TRUE);
        gtk_widget_add_css_class(picture_, "velmo-video");
        gtkwidgets::accessibleName(picture_, "Video");
        frames_->picture = picture_;
    }
    return picture_;
}

void GtkMoviePlayer::prepareToPlay() {
    if (isPrepared() || hasFinished())
        return;
    if (!pipeline_) {
        MoviePlayer::prepareToPlay();
        fail("the system cannot play videos");
        return;
    }
    // Loads up to the first picture, paused; play() goes on from there.
    if (gst_element_set_state(pipeline_, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
        MoviePlayer::prepareToPlay();
        fail("the video cannot be opened");
        return;
    }
    MoviePlayer::prepareToPlay();
}

void GtkMoviePlayer::play() {
    if (hasFinished())
        return;
    // Remembered, so streamPrepared can start playback when the stream becomes ready.
    wantsPlaying_ = true;
    // Before the stream is ready, the start waits for the seek to the
    // initial time.
    if (pipeline_ && streamReady_)
        gst_element_set_state(pipeline_, GST_STATE_PLAYING);
    MoviePlayer::play();
}

void GtkMoviePlayer::pause() {
    if (hasFinished())
        return;
    wantsPlaying_ = false;
    if (pipeline_)
        gst_element_set_state(pipeline_, GST_STATE_PAUSED);
    MoviePlayer::pause();
}

void GtkMoviePlayer::stop(MovieFinishReason reason) {
    wantsPlaying_ = false;
    // Pausing rather than going to NULL keeps the pipeline's position readable afterwards.
    if (pipeline_)
        gst_element_set_state(pipeline_, GST_STATE_PAUSED);
    MoviePlayer::stop(reason);
}

double GtkMoviePlayer::currentPlaybackTime() const {
    gint64 position = 0;
    if (pipeline_ && streamReady_ &&
        gst_element_query_position(pipeline_, GST_FORMAT_TIME, &position) && position >= 0)
        return static_cast<double>(position) / GST_SECOND;
    return MoviePlayer::currentPlaybackTime();
}

gboolean GtkMoviePlayer::busMessage(GstBus* /*bus*/, GstMessage* message, gpointer self) {
    static_cast<GtkMoviePlayer*>(self)->handle(message);
    return G_SOURCE_CONTINUE;
}

void GtkMoviePlayer::handle(GstMessage* message) {
    // Once the playback has finished, later bus messages are ignored.
    if (hasFinished())
        return;
    switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_ERROR: {
            GError* error = nullptr;
            gst_message_parse_error(message, &error, nullptr);
            fail(error ? error->message : "unknown error");
            g_clear_error(&error);
            break;
        }
        case GST_MESSAGE_EOS:
            // Where it ended stays readable after the pipeline stops.
            reportPlaybackTime(currentPlaybackTime());
            gst_element_set_state(pipeline_, GST_STATE_PAUSED);
            reportPlaybackState(MoviePlaybackState::Stopped);
            reportFinished(MovieFinishReason::PlaybackEnded);
            break;
        case GST_MESSAGE_ASYNC_DONE:
            // ASYNC_DONE also follows the flushing seek in streamPrepared; streamReady_ lets only
            // the first one through.
            if (!streamReady_)
                streamPrepared();
            break;
        default:
            break;
    }
}

void GtkMoviePlayer::streamPrepared() {
    streamReady_ = true;
    // Jumps to the nearest key frame; 12.5 seconds becomes 12,500,000,000 nanoseconds.
    if (initialPlaybackTime > 0)
        gst_element_seek_simple(
            pipeline_, GST_FORMAT_TIME,
            static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT),
            static_cast<gint64>(initialPlaybackTime * GST_SECOND));
    if (wantsPlaying_)
        gst_element_set_state(pipeline_, GST_STATE_PLAYING);
}

void GtkMoviePlayer::fail(const std::string& why) {
    log(LogLevel::Warning, "video", "Cannot play " + contentURL() + ": " + why);
    if (pipeline_)
        gst_element_set_state(pipeline_, GST_STATE_NULL);
    wantsPlaying_ = false;
    reportPlaybackState(MoviePlaybackState::Stopped);
    reportFinished(MovieFinishReason::PlaybackError);
}

}  // namespace velmo::platform
