/*
 * Keeps one installable story-viewer factory for each application context, shared through
 * AppContext, and calls it for each viewer request.
 */
#include "lists/ArticleViewerHook.h"

#include <mutex>

#include "platform/AppContext.h"

namespace velmo {

namespace {

struct Hook {
    std::mutex mutex;
    ArticleViewerFactory factory;
};

std::shared_ptr<Hook> hook() {
    return platform::AppContext::current().shared<Hook>();
}

}  // namespace

void ArticleViewerHook::install(ArticleViewerFactory factory) {
    auto installed = hook();
    std::lock_guard lock(installed->mutex);
    installed->factory = std::move(factory);
}

std::shared_ptr<ui::ViewController> ArticleViewerHook::makeViewer(
    const ArticleViewerRequest& request) {
    // The factory is copied under the lock and called outside it, so a factory that itself calls
    // install does not deadlock on the non-recursive mutex.
    ArticleViewerFactory factory;
    {
        auto installed = hook();
        std::lock_guard lock(installed->mutex);
        factory = installed->factory;
    }
    return factory ? factory(request) : nullptr;
}

}  // namespace velmo
