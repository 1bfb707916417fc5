#pragma once

// The headless platform: a virtual-clock run loop, a recording screen host,
// recording web views, a network monitor under the test's control and the
// real preferences, bundle, directories and HTTP client. It installs itself
// as Platform::current() when built and uninstalls itself when destroyed, so
// keep exactly one alive at a time (the HeadlessTest fixture does).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/adkit/ServerAdViewKit.h"
#include "platform/headless/HeadlessAdKit.h"
#include "platform/headless/HeadlessNetworkMonitor.h"
#include "platform/headless/HeadlessRunLoop.h"
#include "platform/headless/HeadlessScreenHost.h"
#include "platform/headless/HeadlessWebView.h"

namespace velmo::platform {

struct HeadlessOptions {
    // Per-run data: Documents, Library/Caches, Library/Preferences. Required.
    std::string dataDirectory;
    // The shipped bundle ("Info.plist" and the resources).
    std::string bundleDirectory = VELMO_SOURCE_DIR "/resources";
    // Where the virtual clock starts (seconds since 1970).
    double startDate = HeadlessRunLoop::kDefaultStartDate;
    Device device = Device::phone();
    // No network: every host unreachable and every HTTP request failing at
    // once with NotConnected.
    bool offline = false;
    // Location services and the user's answer at the start (changeable
    // later through location()).
    bool locationServicesEnabled = true;
    LocationAuthorizationStatus locationAuthorization = LocationAuthorizationStatus::NotDetermined;
    // The scripted position (none: not known until set through location()).
    LocationCoordinate location;
    // The store's domain and scheme (tests use a loopback host).
    AppStoreSettings appStore;
    // Where the audience-measurement start goes; empty: nowhere.
    std::string audienceEndpoint;
    // An ad server to ask over HTTP (the sample backend, a test's server):
    // ad views then get the kit every backend shares. None: the stand-in
    // ad server below answers, on the virtual clock.
    std::optional<std::string> adServerAddress;
    // The device token a push registration is answered with; none: the
    // registration fails, as on a device without the push service.
    std::optional<Bytes> pushToken;
};

class HeadlessPlatform : public Platform {
  public:
    explicit HeadlessPlatform(HeadlessOptions options);
    ~HeadlessPlatform() override;

    std::shared_ptr<WebView> makeWebView() override;
    // Kits of the stand-in ad server below, or kits that ask the ad server
    // over HTTP when the options name one.
    std::shared_ptr<AdViewKit> makeAdViewKit(AdKind kind) override;
    // Players that play nothing: their state, time and finish are what the
    // test or the runner reports on them (MoviePlayer::report...).
    std::shared_ptr<MoviePlayer> makeMoviePlayer(const std::string& url) override;
    // The movie players made so far that are still alive, oldest first, and
    // the newest of them (null when none is).
    std::vector<std::shared_ptr<MoviePlayer>> moviePlayers();
    std::shared_ptr<MoviePlayer> lastMoviePlayer();
    // Nothing is opened: the address is recorded for the test to read.
    void openAllowedURL(const std::string& url) override;
    // Every address handed to openExternalURL, oldest first.
    const std::vector<std::string>& openedExternalURLs() const { return openedExternalURLs_; }

    HeadlessRunLoop& loop() { return *loop_; }
    HeadlessScreenHost& host() { return *host_; }
    HeadlessNetworkMonitor& networkMonitor() { return *monitor_; }
    // What ad requests get, and the ad kits made so far.
    HeadlessAdServer& adServer() { return *adServer_; }
    // The kits that ask an ad server over HTTP (adServerAddress), still
    // alive, oldest first.
    std::vector<std::shared_ptr<adkit::ServerAdViewKit>> serverAdKits();
    const HeadlessOptions& options() const { return options_; }

    // The web views made so far that are still alive, oldest first.
    std::vector<std::shared_ptr<HeadlessWebView>> webViews();
    // The newest web view still alive, or null.
    std::shared_ptr<HeadlessWebView> lastWebView();

    // Switches the whole network off or on (monitor and HTTP client).
    void setOffline(bool offline);

  private:
    HeadlessOptions options_;
    HeadlessRunLoop* loop_;
    HeadlessScreenHost* host_;
    HeadlessNetworkMonitor* monitor_;
    std::vector<std::weak_ptr<HeadlessWebView>> webViews_;
    std::vector<std::weak_ptr<MoviePlayer>> moviePlayers_;
    std::shared_ptr<HeadlessAdServer> adServer_ = std::make_shared<HeadlessAdServer>();
    std::vector<std::string> openedExternalURLs_;
    std::vector<std::weak_ptr<adkit::ServerAdViewKit>> serverAdKits_;
};

}  // namespace velmo::platform
