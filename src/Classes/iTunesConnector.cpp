/*
 * Resolves a link by following its redirects and then either reports the address it reached or
 * opens it. start builds a Resolution that is shared by the redirect callback, which runs on the
 * HTTP client's thread, and by the completion. The completion copies the last address into
 * iTunesURL_ under the mutex, then calls fail or finish. Each start or cancel replaces
 * resolution_, so a completion from an earlier request sees a different pointer and returns
 * without reporting anything.
 */
#include "Classes/iTunesConnector.h"

#include <mutex>

#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/http/HttpUrl.h"

namespace velmo {

// What the redirect hops found, written on the HTTP client's thread and read
// on the main loop once the exchange is over.
struct iTunesConnector::Resolution {
    std::mutex mutex;
    std::string storeDomain;
    // The address that answered the hop being followed.
    std::string current;
    std::string iTunesURL;

    // A store page: on the store's domain, with no query or one that holds
    // "partnerId".
    bool isStorePage(const std::string& address) const {
        // An address that does not parse, or whose host is off the store domain, is not a store
        // page; a query such as "partnerId=5" passes, while "x=1" does not.
        auto parsed = platform::http::parseUrl(address, platform::http::UrlSource::Location);
        if (!parsed || !platform::hostIsOnDomain(parsed->host, storeDomain))
            return false;
        return !parsed->query || parsed->query->find("partnerId") != std::string::npos;
    }

    // Whether to follow the hop to `location`.
    bool follow(const std::string& location) {
        std::lock_guard lock(mutex);
        // The latest location is recorded first, so a stop leaves it as the answer; returning
        // false stops the redirects and the exchange completes.
        iTunesURL = location;
        if (isStorePage(location))
            return false;
        if (isStorePage(current)) {
            // The redirect came from a store page: that page is the answer.
            iTunesURL = current;
            return false;
        }
        // The hop is followed, and the new address becomes the one the next redirect is checked
        // against.
        current = location;
        return true;
    }
};

iTunesConnector::~iTunesConnector() {
    cancel();
}

void iTunesConnector::openURL(const std::string& address) {
    start(address, true);
}

void iTunesConnector::convertURL(const std::string& address) {
    start(address, false);
}

void iTunesConnector::cancel() {
    // Dropping resolution_ makes a late completion fail the pointer check and stay silent.
    if (task_)
        task_->cancel();
    task_.reset();
    resolution_.reset();
}

void iTunesConnector::start(const std::string& address, bool open) {
    cancel();
    // An empty address is reported as a failure with no error, and no request is made.
    if (address.empty()) {
        fail(std::nullopt);
        return;
    }
    auto resolution = std::make_shared<Resolution>();
    resolution->storeDomain = platform::current().appStore().settings().domain;
    resolution->current = address;
    resolution->iTunesURL = address;
    resolution_ = resolution;
    iTunesURL_ = address;

    platform::HttpRequest request;
    request.url = address;
    // At most ten hops are followed.
    request.maxRedirects = 10;
    request.shouldFollowRedirect = [resolution](const std::string& location) {
        return resolution->follow(location);
    };
    std::weak_ptr<iTunesConnector> weakSelf = weak_from_this();
    platform::HttpCallbacks callbacks;
    callbacks.onComplete = [weakSelf, resolution, open](const platform::HttpResult& result) {
        auto self = weakSelf.lock();
        // A completion for a replaced or cancelled request, or for a destroyed connector, does
        // nothing.
        if (!self || self->resolution_ != resolution)
            return;
        self->task_.reset();
        self->resolution_.reset();
        {
            // Locked because follow may have written on the client's thread.
            std::lock_guard lock(resolution->mutex);
            self->iTunesURL_ = resolution->iTunesURL;
        }
        // A failed exchange still leaves iTunesURL_ at the last address reached.
        if (!result.ok()) {
            self->fail(result.error);
            return;
        }
        self->finish(open);
    };
    task_ = platform::current().http().start(std::move(request), std::move(callbacks));
}

void iTunesConnector::finish(bool open) {
    auto listener = delegate.lock();
    // convertURL only reports to the delegate, and nothing is told if the delegate is gone.
    if (!open) {
        if (listener)
            listener->iTunesConnectorDidFinishLoading(*this);
        return;
    }
    auto& platform = platform::current();
    // An address the store refuses to open is logged and reported as a failure with no error.
    if (!platform.appStore().isOpenableStoreLink(iTunesURL_)) {
        platform::log("Store link not opened (scheme not allowed): " + iTunesURL_);
        fail(std::nullopt);
        return;
    }
    platform.openExternalURL(iTunesURL_);
}

void iTunesConnector::fail(const std::optional<platform::HttpError>& error) {
    if (auto listener = delegate.lock())
        listener->iTunesConnectorDidFailWithError(*this, error);
}

}  // namespace velmo
