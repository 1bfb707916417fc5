/*
 * Follows a redirect chain one HTTP hop at a time with automatic redirects turned off, so each
 * Location can be rewritten before it is fetched. followUrl resets the state and reads the web
 * view's user agent, fetch sends one request, arrived decides whether the chain ended, failed or
 * goes on, and takeHop rewrites the next address. done_ is shared by every step: once finish,
 * failWith or cancel sets it, later callbacks do nothing. The HTTP and agent callbacks hold only
 * weak references, so releasing the follower stops the chain.
 */
#include "bridge/QXBURLFollower.h"

#include "bridge/QXBUrl.h"
#include "platform/AsciiText.h"
#include "platform/MainThread.h"
#include "platform/Platform.h"
#include "platform/WebUserAgent.h"
#include "platform/http/HttpUrl.h"

namespace velmo {

namespace {

// An unparsable address gives an empty host.
std::string hostOf(std::string_view url) {
    auto parsed = platform::http::parseUrl(std::string(url), platform::http::UrlSource::Location);
    return parsed ? asciiLowercase(parsed->host) : std::string();
}

}  // namespace

std::string replacingScheme(std::string_view url, std::string_view scheme) {
    std::string_view old = QXBUrl::scheme(url);
    if (old.empty())
        return std::string(url);
    return std::string(scheme) + std::string(url.substr(old.size()));
}

std::shared_ptr<QXBURLFollower> QXBURLFollower::follower() {
    return std::shared_ptr<QXBURLFollower>(new QXBURLFollower());
}

QXBURLFollower::~QXBURLFollower() {
    cancel();
}

std::string QXBURLFollower::webViewUserAgent() {
    return platform::WebUserAgent::current().value_or("");
}

// Matches the domain itself or a subdomain; the dot check keeps a host whose last label merely
// ends with the same letters from matching.
bool QXBURLFollower::isAppStoreHost(std::string_view host) {
    std::string name = asciiLowercase(host);
    if (name == kAppStoreWebDomain)
        return true;
    return name.size() > kAppStoreWebDomain.size() && name.ends_with(kAppStoreWebDomain) &&
           name[name.size() - kAppStoreWebDomain.size() - 1] == '.';
}

bool QXBURLFollower::isAppStoreURL(std::string_view url) {
    std::string scheme = asciiLowercase(QXBUrl::scheme(url));
    return (scheme == "http" || scheme == "https") && isAppStoreHost(hostOf(url));
}

void QXBURLFollower::cancel() {
    done_ = true;
    if (task_) {
        task_->cancel();
        task_.reset();
    }
}

// Starts over by clearing the replaced schemes, the hop count and done_, so a follower can be
// reused. An empty address fails at once, before any network work.
void QXBURLFollower::followUrl(const std::string& address) {
    VELMO_ASSERT_MAIN_THREAD();
    replacedSchemes_.clear();
    hops_ = 0;
    done_ = false;
    if (address.empty()) {
        failWith("No address to follow.");
        return;
    }
    url = address;
    // The fetch waits for the user agent and is skipped if the follower was released or cancelled
    // meanwhile.
    platform::WebUserAgent::read([weakSelf = weak_from_this(), address](const std::string& agent) {
        auto self = weakSelf.lock();
        if (!self || self->done_)
            return;
        self->userAgent_ = agent;
        self->fetch(address);
    });
}

void QXBURLFollower::fetch(const std::string& address) {
    platform::HttpRequest request;
    request.url = address;
    request.userAgent = userAgent_;
    request.headers.emplace_back("User_Agent", userAgent_);
    request.timeoutSeconds = 30;
    // Each hop comes back here, so its address can be rewritten first.
    request.shouldFollowRedirect = [](const std::string&) { return false; };
    platform::HttpCallbacks callbacks;
    callbacks.onComplete = [weakSelf = weak_from_this()](const platform::HttpResult& result) {
        if (auto self = weakSelf.lock())
            self->arrived(result);
    };
    task_ = platform::current().http().start(std::move(request), std::move(callbacks));
}

void QXBURLFollower::arrived(const platform::HttpResult& result) {
    // The finished task is dropped first, so cancel has nothing left to stop.
    task_.reset();
    if (done_)
        return;
    if (!result.ok()) {
        failWith(result.error ? result.error->description : "The address could not be followed.");
        return;
    }
    const platform::HttpResponse& response = *result.response;
    auto location = response.header("Location");
    // A 3xx without Location is not a redirect: like any status below 400, it ends the chain as
    // success.
    bool redirect = response.status >= 300 && response.status < 400 && location;
    if (!redirect) {
        if (response.status > 399) {
            failWith("HTTP status " + std::to_string(response.status));
            return;
        }
        finish();
        return;
    }
    // A relative Location resolves against the address reached so far.
    auto next = platform::http::resolveLocation(url, *location);
    if (!next) {
        failWith("Unreadable redirect address.");
        return;
    }
    // hops_ counts redirects: with kMaxHops 10, the 11th redirect fails instead of being fetched.
    if (++hops_ > kMaxHops) {
        failWith("Too many redirects.");
        return;
    }
    // When takeHop answers false, finish has already answered the delegate.
    if (takeHop(*next))
        fetch(url);
}

bool QXBURLFollower::takeHop(std::string address) {
    // Each replacement key is replaced everywhere in the address, in the map's key order.
    for (const auto& [from, to] : replacementParameters)
        address = replaceAll(std::move(address), from, to);
    url = address;
    std::string scheme = asciiLowercase(QXBUrl::scheme(address));
    // The hop is fetched as http, and the scheme as written is remembered for the answer.
    if (scheme == "zzbrandblast") {
        url = replacingScheme(address, "http");
        addReplacedScheme(std::string(QXBUrl::scheme(address)));
        return true;
    }
    // Any other zz scheme or a store address is itself the answer and is not fetched.
    if (scheme.starts_with("zz") || isAppStoreURL(address)) {
        finish();
        return false;
    }
    return true;
}

void QXBURLFollower::finish() {
    std::string answer = url;
    // Only the last replaced scheme is put back, and only while the answer still uses http; a
    // later hop to https keeps https.
    if (!replacedSchemes_.empty() && asciiLowercase(QXBUrl::scheme(answer)) == "http")
        answer = replacingScheme(answer, replacedSchemes_.back());
    done_ = true;
    // Keeps the follower alive while the delegate runs, even if the delegate releases it.
    auto keep = shared_from_this();
    if (auto target = delegate.lock())
        target->urlFollowerDidFinishWithUrl(*this, answer);
}

void QXBURLFollower::failWith(const std::string& error) {
    done_ = true;
    auto keep = weak_from_this().lock();
    if (auto target = delegate.lock())
        target->urlFollowerDidFailWithError(*this, error);
}

}  // namespace velmo
