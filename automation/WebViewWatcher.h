#pragma once

// Reports what the application asked of its web views: each load (address)
// and each script evaluated (exact text). The backend's web views record
// these; the watcher reports what is new after every turn of the run loop.

#include <memory>
#include <vector>

#include "RunnerBackend.h"

namespace velmo::runner {

class EventSink;

class WebViewWatcher {
  public:
    WebViewWatcher(RunnerBackend& backend, EventSink& events)
        : backend_(backend), events_(events) {}

    // Emits "load" and "script" events not reported yet.
    void report();
    // The number the events gave this web view (1 for the first one made),
    // 0 when it has not been seen yet.
    int idOf(const platform::WebView& view) const;

  private:
    struct Seen {
        std::weak_ptr<platform::WebView> view;
        int id = 0;
        std::size_t loads = 0;
        std::size_t scripts = 0;
    };
    Seen& entryFor(const std::shared_ptr<platform::WebView>& view);

    RunnerBackend& backend_;
    EventSink& events_;
    std::vector<Seen> seen_;
    int nextId_ = 1;
};

}  // namespace velmo::runner
