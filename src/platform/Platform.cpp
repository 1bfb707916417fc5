/*
 * Keeps the installed platform in a process-wide atomic pointer and ties the current application
 * context to it. It also holds the allow-list for addresses leaving the application:
 * openExternalURL checks opensOutside (canOpenURL's schemes plus the store's scheme), tells the
 * observer, then calls the backend's openAllowedURL.
 */
#include "platform/Platform.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/AsciiText.h"
#include "platform/Log.h"

namespace velmo::platform {

namespace {
// The installed platform. Backends install and uninstall it; tests get a
// fresh one per test. Everything else process-wide lives in its context.
std::atomic<Platform*> installed{nullptr};
}  // namespace

Platform::~Platform() {
    // The context is emptied first, while the platform's parts still exist for any context object
    // that uses them.
    clearContext();
    Platform* self = this;
    // The exchange succeeds only when this platform is the installed one. Destroying any other
    // platform leaves the installed one and its context in place.
    if (installed.compare_exchange_strong(self, nullptr))
        AppContext::install(nullptr);
}

Platform& Platform::current() {
    Platform* platform = installed.load();
    if (!platform) {
        std::fputs(
            "velmo: no platform is installed; a backend (or the HeadlessTest fixture) must "
            "build one before the core runs\n",
            stderr);
        std::abort();
    }
    return *platform;
}

bool Platform::canOpenURL(std::string_view url) {
    std::size_t colon = url.find(':');
    if (colon == std::string_view::npos)
        return false;
    std::string scheme = asciiLowercase(url.substr(0, colon));
    return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "tel" ||
           scheme == "sms";
}

bool Platform::opensOutside(std::string_view url) const {
    if (canOpenURL(url))
        return true;
    // The store application's own links, where the platform has one.
    const std::string& storeScheme = appStore_.settings().scheme;
    // Example: with store scheme "store", "Store:123" passes, but "store" alone and "stores:1" do
    // not. An empty store scheme lets nothing through here.
    return !storeScheme.empty() && url.size() > storeScheme.size() &&
           url[storeScheme.size()] == ':' &&
           asciiLowercase(url.substr(0, storeScheme.size())) == asciiLowercase(storeScheme);
}

bool Platform::openExternalURL(const std::string& url) {
    if (!opensOutside(url)) {
        log(LogLevel::Warning, "platform", "Not opening " + url + " outside the application");
        return false;
    }
    if (externalURLObserver_)
        externalURLObserver_(url);
    openAllowedURL(url);
    return true;
}

void Platform::openAllowedURL(const std::string& url) {
    log("open externally: " + url);
}

bool Platform::isInstalled() {
    return installed.load() != nullptr;
}

void Platform::install(Platform* platform) {
    installed = platform;
    AppContext::install(platform ? &platform->context() : nullptr);
}

}  // namespace velmo::platform
