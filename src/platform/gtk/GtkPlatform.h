#pragma once

// The desktop platform: GLib's main loop, WebKit web views, a GTK window
// rendering the screen model, and the real preferences, bundle, directories
// and HTTP client. It installs itself as Platform::current() when built and
// uninstalls itself when destroyed. gtk_init() must have run.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Platform.h"
#include "platform/adkit/ServerAdViewKit.h"
#include "platform/gtk/GtkNetworkMonitor.h"
#include "platform/gtk/GtkRunLoop.h"
#include "platform/gtk/GtkScreenHost.h"
#include "platform/gtk/GtkSpareWebView.h"
#include "platform/gtk/GtkWebView.h"

typedef struct _WebKitNetworkSession WebKitNetworkSession;
typedef struct _WebKitSettings WebKitSettings;

namespace velmo::platform {

struct GtkOptions {
    // Documents and preferences; the web engine's data goes in "WebKit" here.
    std::string dataDirectory;
    // Caches (the application's and the web engine's).
    std::string cacheDirectory;
    // The shipped bundle ("Info.plist" and the resources).
    std::string bundleDirectory;
    Device device = Device::phone();
    // No network: every host unreachable and every request failing at once.
    bool offline = false;
    // The store's domain and scheme.
    AppStoreSettings appStore;
    // Where the audience-measurement start goes; empty (the default): nowhere.
    std::string audienceEndpoint;
    // The push channel listened to once a push registration has the token.
    std::string pushChannel = "http://127.0.0.1:8780/push/channel";
    // A fixed position from the settings: location use is allowed and the
    // position never moves. None: the desktop has no position to give:
    // location services read as switched off and use as restricted.
    std::optional<LocationCoordinate> fixedLocation;
    // Pages' requests for the first origin go to the second, as the HTTP
    // client's do (a run against a backend elsewhere); none: pages ask for
    // what they name.
    std::optional<std::pair<std::string, std::string>> pageOrigins;
    // Where the ad kits ask for ads: the sample backend's address, which a
    // run against a backend elsewhere rewrites.
    std::string adServerAddress = adkit::kDefaultAdServerAddress;
};

// The defaults for a person's run: $XDG_DATA_HOME/velmo and
// $XDG_CACHE_HOME/velmo.
std::string defaultDataDirectory();
std::string defaultCacheDirectory();

class GtkPushService;

class GtkPlatform : public Platform {
  public:
    explicit GtkPlatform(GtkOptions options);
    ~GtkPlatform() override;

    std::shared_ptr<WebView> makeWebView() override;
    // Players on GTK's media stream (GStreamer), drawn in a GtkVideo.
    std::shared_ptr<MoviePlayer> makeMoviePlayer(const std::string& url) override;
    // The kit that asks the ad server over HTTP (the headless runner's with
    // --ad-server); the window draws what it puts into its view.
    std::shared_ptr<AdViewKit> makeAdViewKit(AdKind kind) override;
    // Hands the address to the desktop's default handler for its scheme.
    void openAllowedURL(const std::string& url) override;
    // Switches the whole network off or on (monitor and HTTP client), as
    // --offline does at start; the change is announced like GLib's own.
    void setOffline(bool offline);

    GtkRunLoop& loop() { return *loop_; }
    GtkScreenHost& host() { return *host_; }
    const GtkOptions& options() const { return options_; }

    // The web views made so far that are still alive, oldest first.
    std::vector<std::shared_ptr<GtkWebView>> webViews();
    // The ad kits made so far that are still alive, oldest first.
    std::vector<std::shared_ptr<adkit::ServerAdViewKit>> adKits();
    // Web views made from now on record their loads and scripts.
    void setRecordWebViews(bool record) { recordWebViews_ = record; }

  private:
    GtkOptions options_;
    GtkRunLoop* loop_;
    GtkScreenHost* host_;
    WebKitNetworkSession* session_ = nullptr;
    WebKitSettings* settings_ = nullptr;
    std::vector<std::weak_ptr<GtkWebView>> webViews_;
    std::unique_ptr<GtkSpareWebView> spareWebView_;
    std::vector<std::weak_ptr<adkit::ServerAdViewKit>> adKits_;
    bool recordWebViews_ = false;
    std::unique_ptr<GtkPushService> push_;
};

}  // namespace velmo::platform
