#include "lists/ArticleViewerHook.h"

#include <mutex>

namespace velmo {

namespace {

std::mutex& hookMutex() {
    static std::mutex mutex;
    return mutex;
}

ArticleViewerFactory& installedFactory() {
    static ArticleViewerFactory factory;
    return factory;
}

}  // namespace

void ArticleViewerHook::install(ArticleViewerFactory factory) {
    std::lock_guard lock(hookMutex());
    installedFactory() = std::move(factory);
}

std::shared_ptr<ui::ViewController> ArticleViewerHook::makeViewer(
    const ArticleViewerRequest& request) {
    ArticleViewerFactory factory;
    {
        std::lock_guard lock(hookMutex());
        factory = installedFactory();
    }
    return factory ? factory(request) : nullptr;
}

}  // namespace velmo
