/*
 * Keeps one entry for each web view that the backend reports, holding a weak reference, a number,
 * and how many loads and scripts have already been emitted. report() emits only the records past
 * those counts, and idOf maps a live view back to its number.
 */
#include "WebViewWatcher.h"

#include <algorithm>

#include "EventSink.h"

namespace velmo::runner {

// Views are matched by identity. A new view gets the next number, and because nextId_ only grows,
// numbers are never reused after a view dies.
WebViewWatcher::Seen& WebViewWatcher::entryFor(const std::shared_ptr<platform::WebView>& view) {
    for (auto& entry : seen_)
        if (entry.view.lock() == view)
            return entry;
    seen_.push_back(Seen{view, nextId_++, 0, 0});
    return seen_.back();
}

void WebViewWatcher::report() {
    // Entries for views that no longer exist are dropped before the backend's list is walked.
    std::erase_if(seen_, [](const Seen& entry) { return entry.view.expired(); });
    for (const auto& view : backend_.webViews()) {
        Seen& entry = entryFor(view);
        std::size_t loads = backend_.loadCount(*view);
        // A view whose records were cleared starts counting again.
        if (entry.loads > loads)
            entry.loads = 0;
        // For example, with entry.loads at 2 and five records, this emits indices 2, 3 and 4 and
        // leaves the count at 5.
        for (; entry.loads < loads; ++entry.loads) {
            LoadRecord load = backend_.load(*view, entry.loads);
            Dictionary fields{{"view", entry.id}, {"url", load.url}};
            if (load.html)
                fields.set("html", true);
            events_.emit("load", fields);
        }
        std::size_t scripts = backend_.scriptCount(*view);
        if (entry.scripts > scripts)
            entry.scripts = 0;
        for (; entry.scripts < scripts; ++entry.scripts)
            events_.emit("script",
                         {{"view", entry.id}, {"script", backend_.script(*view, entry.scripts)}});
    }
}

// Returns 0 for a view that is not in the list and for an entry whose view has expired.
int WebViewWatcher::idOf(const platform::WebView& view) const {
    for (const auto& entry : seen_) {
        auto alive = entry.view.lock();
        if (alive && alive.get() == &view)
            return entry.id;
    }
    return 0;
}

}  // namespace velmo::runner
