/*
 * Builds each platform part from HeadlessOptions in dependency order. It keeps typed raw pointers
 * beside the base class's owning pointers so tests can reach the headless types. Web views, movie
 * players and server ad kits are tracked by weak pointer, so listing them never keeps one alive.
 * Tear-down empties the loop on both sides of destroying the HTTP client.
 */
#include "platform/headless/HeadlessPlatform.h"

#include <algorithm>

namespace velmo::platform {

HeadlessPlatform::HeadlessPlatform(HeadlessOptions options) : options_(std::move(options)) {
    // The typed pointer is taken before ownership moves into the base class's runLoop_.
    auto loop = std::make_unique<HeadlessRunLoop>(options_.startDate);
    loop_ = loop.get();
    runLoop_ = std::move(loop);

    directories_ = std::make_unique<Directories>(options_.dataDirectory);
    preferences_ = std::make_unique<Preferences>(directories_->preferencesFile());
    bundle_ = std::make_unique<Bundle>(options_.bundleDirectory);
    // The HTTP client is handed the run loop, so it must be built after the loop.
    http_ = std::make_unique<HttpClient>(*runLoop_);

    auto monitor = std::make_unique<HeadlessNetworkMonitor>();
    monitor_ = monitor.get();
    network_ = std::move(monitor);

    device_ = options_.device;
    location_.setServicesEnabled(options_.locationServicesEnabled);
    location_.setAuthorizationStatus(options_.locationAuthorization);
    location_.setCurrentLocation(options_.location);
    appStore_.settings() = options_.appStore;
    audience_.setEndpoint(options_.audienceEndpoint);

    auto host = std::make_unique<HeadlessScreenHost>(window_);
    host_ = host.get();
    screenHost_ = std::move(host);

    remoteNotifications_.setTokenSource([this] { return options_.pushToken; });

    // This runs before announceChanges(), so the starting network state posts no reachability
    // notification.
    setOffline(options_.offline);
    // From here on a change of the network is news to the application.
    monitor_->announceChanges(notifications_, *loop_);
    // Installed last, once every part exists.
    install(this);
}

HeadlessPlatform::~HeadlessPlatform() {
    // The application's objects go first, while every part is there.
    clearContext();
    // Shut down while still installed: what the requests, timers, queued
    // tasks and screens hold may reach for the platform as it goes. The base
    // class uninstalls the platform before its parts are destroyed.
    window_.setRootViewController(nullptr);
    // The first discard drops queued work before the client stops; the second drops anything
    // posted while it stopped.
    loop_->discardPending();
    http_.reset();  // stops the transfer thread
    loop_->discardPending();
}

std::shared_ptr<WebView> HeadlessPlatform::makeWebView() {
    auto view = std::make_shared<HeadlessWebView>(*loop_);
    // Dead entries are pruned on every creation so the list does not fill with expired views.
    std::erase_if(webViews_, [](const auto& weak) { return weak.expired(); });
    webViews_.push_back(view);
    return view;
}

std::shared_ptr<MoviePlayer> HeadlessPlatform::makeMoviePlayer(const std::string& url) {
    auto player = std::make_shared<MoviePlayer>(url);
    std::erase_if(moviePlayers_, [](const auto& weak) { return weak.expired(); });
    moviePlayers_.push_back(player);
    return player;
}

std::vector<std::shared_ptr<MoviePlayer>> HeadlessPlatform::moviePlayers() {
    std::vector<std::shared_ptr<MoviePlayer>> alive;
    for (const auto& weak : moviePlayers_) {
        if (auto player = weak.lock())
            alive.push_back(std::move(player));
    }
    return alive;
}

std::shared_ptr<MoviePlayer> HeadlessPlatform::lastMoviePlayer() {
    // Walks from the back, so the newest live player wins even if later ones have died.
    for (auto it = moviePlayers_.rbegin(); it != moviePlayers_.rend(); ++it) {
        if (auto player = it->lock())
            return player;
    }
    return nullptr;
}

void HeadlessPlatform::openAllowedURL(const std::string& url) {
    openedExternalURLs_.push_back(url);
}

std::shared_ptr<AdViewKit> HeadlessPlatform::makeAdViewKit(AdKind kind) {
    if (options_.adServerAddress) {
        auto kit = std::make_shared<adkit::ServerAdViewKit>(kind, *options_.adServerAddress);
        std::erase_if(serverAdKits_, [](const auto& weak) { return weak.expired(); });
        serverAdKits_.push_back(kit);
        return kit;
    }
    return adServer_->makeKit(kind);
}

std::vector<std::shared_ptr<adkit::ServerAdViewKit>> HeadlessPlatform::serverAdKits() {
    std::vector<std::shared_ptr<adkit::ServerAdViewKit>> alive;
    for (const auto& weak : serverAdKits_) {
        if (auto kit = weak.lock())
            alive.push_back(std::move(kit));
    }
    return alive;
}

std::vector<std::shared_ptr<HeadlessWebView>> HeadlessPlatform::webViews() {
    std::vector<std::shared_ptr<HeadlessWebView>> alive;
    for (const auto& weak : webViews_) {
        if (auto view = weak.lock())
            alive.push_back(std::move(view));
    }
    return alive;
}

std::shared_ptr<HeadlessWebView> HeadlessPlatform::lastWebView() {
    for (auto it = webViews_.rbegin(); it != webViews_.rend(); ++it) {
        if (auto view = it->lock())
            return view;
    }
    return nullptr;
}

void HeadlessPlatform::setOffline(bool offline) {
    // Kept in the options so options() reports the current network state.
    options_.offline = offline;
    monitor_->setReachable(!offline);
    http_->setOffline(offline);
}

}  // namespace velmo::platform
