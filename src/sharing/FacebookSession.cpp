/*
 * Records the URL hand-offs, became-active calls, closes and silent reopen attempts that reach the
 * one session per application context. Whether a login is open is read from the shared Facebook
 * client, and close goes to that client. Both URL handlers log the URL, keep it and answer false.
 */
#include "sharing/FacebookSession.h"

#include <memory>

#include "platform/AppContext.h"
#include "platform/FacebookClient.h"
#include "platform/Log.h"

namespace velmo {

// The application context builds the session with this factory on first use and returns that same
// session afterwards.
FacebookSession& FacebookSession::activeSession() {
    return platform::AppContext::current().get<FacebookSession>(
        [] { return std::make_unique<FacebookSession>(); });
}

// The URL is kept and logged but never claimed, because no login flow here waits for a URL.
bool FacebookSession::handleOpenURL(const std::string& url) {
    handedURLs_.push_back(url);
    platform::log("Facebook login: no login in progress for " + url);
    return false;
}

bool FacebookSession::handleAppCall(const std::string& url, const std::string& sourceApplication) {
    handedURLs_.push_back(url);
    platform::log("Facebook app call from " +
                  (sourceApplication.empty() ? std::string("unknown") : sourceApplication) +
                  ": nothing pending for " + url);
    return false;
}

// The close is counted before the client is closed, so the count also includes closes made while
// the client was already closed.
void FacebookSession::close() {
    ++closed_;
    platform::FacebookClient::shared().close();
}

bool FacebookSession::isOpen() const {
    return platform::FacebookClient::shared().isOpen();
}

// Opens with no permissions and without a login screen, and ignores the outcome, so after a failed
// reopen isOpen still answers false.
void FacebookSession::openStoredLoginSilently() {
    ++reopenAttempts_;
    platform::FacebookClient::shared().open({}, false, [](platform::FacebookClient::Outcome) {});
}

}  // namespace velmo
