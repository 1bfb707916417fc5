#include "platform/gtk/GtkRunLoop.h"

#include <glib.h>

#include <cmath>

namespace velmo::platform {
namespace {

class GtkTimer : public Timer {
  public:
    GtkTimer(Task task, bool repeats) : task_(std::move(task)), repeats_(repeats) {}

    void start(double seconds, const std::shared_ptr<GtkTimer>& self) {
        double milliseconds = std::isfinite(seconds) ? std::max(0.0, seconds * 1000.0) : 0.0;
        auto interval = static_cast<guint>(std::min(milliseconds, double(G_MAXUINT)));
        // The source holds the timer; its destroy notify lets it go.
        source_ = g_timeout_add_full(G_PRIORITY_DEFAULT, interval, &GtkTimer::fire,
                                     new std::shared_ptr<GtkTimer>(self), &GtkTimer::release);
    }

    void cancel() override {
        valid_ = false;
        if (source_) {
            guint source = source_;
            source_ = 0;
            g_source_remove(source);
        }
    }
    bool isValid() const override { return valid_; }

  private:
    static gboolean fire(gpointer data) {
        auto self = *static_cast<std::shared_ptr<GtkTimer>*>(data);
        if (!self->valid_)
            return G_SOURCE_REMOVE;
        if (!self->repeats_) {
            self->valid_ = false;
            self->source_ = 0;
        }
        // The copy and `self` keep the task whole while it cancels its own timer.
        Task task = self->task_;
        runLoopTask(task);
        // Removing a source that cancel() already removed is harmless.
        return self->valid_ ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
    }
    static void release(gpointer data) { delete static_cast<std::shared_ptr<GtkTimer>*>(data); }

    Task task_;
    bool repeats_;
    bool valid_ = true;
    guint source_ = 0;
};

}  // namespace

GtkRunLoop::GtkRunLoop() : mainThread_(std::this_thread::get_id()) {}

GtkRunLoop::~GtkRunLoop() {
    discardPending();
}

void GtkRunLoop::post(Task task) {
    std::lock_guard lock(mutex_);
    posted_.push_back(std::move(task));
    if (!drainSource_) {
        // g_idle_add is safe from any thread; it wakes the main context.
        drainSource_ = g_idle_add_full(G_PRIORITY_DEFAULT, &GtkRunLoop::drainPosted, this, nullptr);
    }
}

int GtkRunLoop::drainPosted(void* self) {
    static_cast<GtkRunLoop*>(self)->runPosted();
    return G_SOURCE_REMOVE;
}

void GtkRunLoop::runPosted() {
    // Only what was posted before this turn runs now; what these tasks post
    // runs on a later turn, so the window keeps drawing.
    std::deque<Task> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(posted_);
        drainSource_ = 0;
    }
    for (auto& task : batch)
        runLoopTask(task);
}

void GtkRunLoop::discardPending() {
    std::deque<Task> dropped;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(posted_);
        if (drainSource_) {
            g_source_remove(drainSource_);
            drainSource_ = 0;
        }
    }
    // Destroyed outside the lock: a task's captures may post as they go.
}

std::shared_ptr<Timer> GtkRunLoop::schedule(double seconds, Task task, bool repeats) {
    auto timer = std::make_shared<GtkTimer>(std::move(task), repeats);
    timer->start(seconds, timer);
    return timer;
}

double GtkRunLoop::now() const {
    return static_cast<double>(g_get_real_time()) / 1e6;
}

bool GtkRunLoop::isMainThread() const {
    return std::this_thread::get_id() == mainThread_;
}

void GtkRunLoop::beginBackgroundWork() {
    ++background_;
}

void GtkRunLoop::endBackgroundWork() {
    --background_;
    // Wake the loop so a wait for idle notices.
    g_main_context_wakeup(nullptr);
}

bool GtkRunLoop::iterate(bool mayBlock) {
    return g_main_context_iteration(nullptr, mayBlock ? TRUE : FALSE);
}

}  // namespace velmo::platform
