/*
 * Tracks each headless web view with a weak pointer, a small id and counts of the loads and
 * scripts already reported, so report emits only new records as "load" and "script" events. Ids
 * come from nextId_ and are not handed out again after a view dies.
 */
#include "WebViewWatcher.h"

#include <algorithm>

#include "EventSink.h"

namespace velmo::runner {

// A linear search by identity; a view not yet seen gets the next id and zero counts.
WebViewWatcher::Seen& WebViewWatcher::entryFor(
    const std::shared_ptr<platform::HeadlessWebView>& view) {
    for (auto& entry : seen_)
        if (entry.view.lock() == view)
            return entry;
    seen_.push_back(Seen{view, nextId_++, 0, 0});
    return seen_.back();
}

void WebViewWatcher::report() {
    std::erase_if(seen_, [](const Seen& entry) { return entry.view.expired(); });
    for (const auto& view : platform_.webViews()) {
        Seen& entry = entryFor(view);
        const auto& loads = view->loads();
        // A view whose records were cleared starts counting again.
        if (entry.loads > loads.size())
            entry.loads = 0;
        for (; entry.loads < loads.size(); ++entry.loads) {
            const auto& load = loads[entry.loads];
            Dictionary fields{{"view", entry.id}, {"url", load.url}};
            if (load.html)
                fields.set("html", true);
            events_.emit("load", fields);
        }
        const auto& scripts = view->scripts();
        if (entry.scripts > scripts.size())
            entry.scripts = 0;
        for (; entry.scripts < scripts.size(); ++entry.scripts)
            events_.emit("script", {{"view", entry.id}, {"script", scripts[entry.scripts]}});
    }
}

// Gives 0 for a view that report has not seen, or whose entry is no longer alive.
int WebViewWatcher::idOf(const platform::WebView& view) const {
    for (const auto& entry : seen_) {
        auto alive = entry.view.lock();
        if (alive && alive.get() == &view)
            return entry.id;
    }
    return 0;
}

}  // namespace velmo::runner
