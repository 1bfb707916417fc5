/*
 * Routes ad clicks. handleUrl lets the base class try first, then acts on a "zz" scheme, opens
 * store links in the system, or starts a QXBURLFollower whose finish or failure callback picks the
 * action or shows the error. A follow is tracked by follower_, indicator_, the limit_ timer and
 * keepAlive_, and stopFollowing clears all four together. keepAlive_ keeps the handler alive for
 * the length of a follow.
 */
#include "bridge/QXBAdClickHandler.h"

#include "bridge/QXBManager.h"
#include "bridge/QXBMicrosite.h"
#include "bridge/QXBMoviePlayer.h"
#include "bridge/QXBUrl.h"
#include "bridge/QXBUtilities.h"
#include "platform/AsciiText.h"
#include "platform/Log.h"
#include "platform/MainThread.h"
#include "platform/Platform.h"

namespace velmo {

namespace {

constexpr std::string_view kFromApp = "__FROMAPP__";

std::string bundleIdentifier() {
    return platform::current().bundle().infoString("CFBundleIdentifier");
}

}  // namespace

std::shared_ptr<QXBAdClickHandler> QXBAdClickHandler::create() {
    return std::shared_ptr<QXBAdClickHandler>(new QXBAdClickHandler());
}

QXBAdClickHandler::~QXBAdClickHandler() {
    if (follower_)
        follower_->cancel();
}

bool QXBAdClickHandler::handleUrl(const std::string& url, platform::WebView* webView) {
    VELMO_ASSERT_MAIN_THREAD();
    bool taken = QXBClickHandler::handleUrl(url, webView);
    // Any earlier follow is stopped, even when the base class takes this click.
    stopFollowing();
    std::string address = replaceAll(url, kFromApp, bundleIdentifier());
    if (taken)
        return true;
    std::string scheme = asciiLowercase(QXBUrl::scheme(address));
    if (scheme.starts_with("zz")) {
        handleQenvoScheme(address);
    } else if (QXBURLFollower::isAppStoreURL(url)) {
        platform::current().openExternalURL(url);
    } else {
        indicator_ = QXBActivityIndicator::create(std::string("Loading..."),
                                                  QXBUtilities::findDefaultViewController());
        std::weak_ptr<QXBClickHandler> weakSelf = weak_from_this();
        // After kFollowLimit (20 seconds), the timer stops the follow and shows the error. It
        // holds only a weak pointer, so a handler that is already gone is skipped.
        limit_ = platform::ScopedTimer(platform::mainLoop().schedule(kFollowLimit, [weakSelf] {
            if (auto self = std::static_pointer_cast<QXBAdClickHandler>(weakSelf.lock())) {
                self->stopFollowing();
                self->showErrorDialog();
            }
        }));
        follower_ = QXBURLFollower::follower();
        follower_->replacementParameters[std::string(kFromApp)] = bundleIdentifier();
        follower_->delegate = std::static_pointer_cast<QXBAdClickHandler>(shared_from_this());
        // Kept alive until the follow ends, whoever made it.
        keepAlive_ = shared_from_this();
        follower_->followUrl(address);
    }
    return true;
}

void QXBAdClickHandler::stopFollowing() {
    // The self-reference is moved into a local, so the handler survives until this method returns
    // even when keepAlive_ was its last owner.
    auto keep = std::move(keepAlive_);
    limit_.cancel();
    indicator_.reset();
    if (follower_) {
        follower_->cancel();
        follower_.reset();
    }
}

void QXBAdClickHandler::urlFollowerDidFinishWithUrl(QXBURLFollower& follower,
                                                    const std::string& url) {
    // Only the current follower's callbacks count. The local keep stops stopFollowing from freeing
    // the handler before the rest of this method runs.
    if (&follower != follower_.get())
        return;
    auto keep = shared_from_this();
    stopFollowing();
    if (QXBURLFollower::isAppStoreURL(url))
        platform::current().openExternalURL(url);
    else
        handleQenvoScheme(url);
}

void QXBAdClickHandler::urlFollowerDidFailWithError(QXBURLFollower& follower,
                                                    const std::string& error) {
    if (&follower != follower_.get())
        return;
    auto keep = shared_from_this();
    platform::log(platform::LogLevel::Warning, "ads", "Ad click not followed: " + error);
    stopFollowing();
    showErrorDialog();
}

void QXBAdClickHandler::showErrorDialog() {
    showMessage(kErrorText);
}

void QXBAdClickHandler::handleQenvoScheme(const std::string& url) {
    std::string scheme = asciiLowercase(QXBUrl::scheme(url));
    if (scheme == "zzbrandblast") {
        launchBrandBlast(url, true, true);
    } else if (scheme == "zzvideo") {
        startMovie(replacingScheme(url, "http"));
    } else if (scheme == "zzbrowser") {
        platform::current().openExternalURL(replacingScheme(url, "http"));
    } else if (scheme == "zzopenapp") {
        openApp(url);
    } else {
        launch3rdPartyLandingPage(url);
    }
}

void QXBAdClickHandler::openApp(const std::string& url) {
    std::string_view rest = url;
    std::size_t start = rest.find("://");
    rest.remove_prefix(start == std::string_view::npos ? rest.find(':') + 1 : start + 3);
    if (rest.starts_with("?"))
        rest.remove_prefix(1);
    auto arguments = QXBUtilities::argumentsFromQueryString(rest);
    if (!arguments)
        return;
    const std::string* appScheme = arguments->get("appscheme").string();
    const std::string* appStore = arguments->get("appstore").string();
    // The application's own scheme wins when the platform can open it; otherwise the store address
    // is opened. With neither, nothing opens.
    if (appScheme && platform::Platform::canOpenURL(*appScheme))
        platform::current().openExternalURL(*appScheme);
    else if (appStore)
        platform::current().openExternalURL(*appStore);
}

std::shared_ptr<QXBMicrosite> QXBAdClickHandler::launchBrandBlast(const std::string& url,
                                                                  bool browsing, bool injectQXB) {
    auto microsite = std::make_shared<QXBMicrosite>();
    microsite->allowBrowsing = browsing;
    // Only a "zzbrandblast" address gives a page that is not full screen.
    microsite->fullscreen = asciiLowercase(QXBUrl::scheme(url)) != "zzbrandblast";
    // The ad's orientation is applied only when it differs from the default. Any forceOrientation
    // other than "portrait" or "landscape" takes the last value.
    if (!orientation.isDefault()) {
        microsite->allowRotation = orientation.allowOrientationChange;
        microsite->forcedOrientation = orientation.forceOrientation == "portrait"    ? 0
                                       : orientation.forceOrientation == "landscape" ? 1
                                                                                     : 2;
    }
    // A "zz" scheme becomes "http"; a web address keeps its own.
    std::string address = injectQXB ? QXBManager::convertQXBUrl(url)
                          : asciiLowercase(QXBUrl::scheme(url)).starts_with("zz")
                              ? replacingScheme(url, "http")
                              : url;
    microsite->loadURL(address);
    // A page that fails to present is returned as null.
    if (!microsite->present())
        return nullptr;
    return microsite;
}

std::shared_ptr<QXBMicrosite> QXBAdClickHandler::launch3rdPartyLandingPage(const std::string& url) {
    // Third-party pages are never converted for the bridge, and they allow browsing only when
    // allowBrowsing is set.
    return launchBrandBlast(url, allowBrowsing, false);
}

void QXBAdClickHandler::startMovie(const std::string& url) {
    QXBMoviePlayer::play(url);
}

}  // namespace velmo
