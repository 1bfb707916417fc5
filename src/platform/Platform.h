#pragma once

// The platform the application runs on: one object that holds the run loop,
// notification centre, preferences, bundle and directories, HTTP client,
// network availability, device, window and screen host, and makes web views.
// A backend (headless or desktop) builds it and installs it; the core reaches
// it through Platform::current(). Tests install a fresh one per test.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/AdKit.h"
#include "platform/AppContext.h"
#include "platform/AppStore.h"
#include "platform/AudienceMeasurement.h"
#include "platform/Bundle.h"
#include "platform/CookieStore.h"
#include "platform/CredentialStore.h"
#include "platform/Device.h"
#include "platform/Http.h"
#include "platform/Location.h"
#include "platform/MoviePlayer.h"
#include "platform/Network.h"
#include "platform/NetworkActivityIndicator.h"
#include "platform/NotificationCenter.h"
#include "platform/Preferences.h"
#include "platform/RemoteNotifications.h"
#include "platform/RunLoop.h"
#include "platform/Sounds.h"
#include "platform/TwitterAccounts.h"
#include "platform/WebView.h"
#include "platform/ui/ScreenHost.h"
#include "platform/ui/Window.h"

namespace velmo::platform {

class Platform {
  public:
    virtual ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    RunLoop& runLoop() { return *runLoop_; }
    NotificationCenter& notifications() { return notifications_; }
    Preferences& preferences() { return *preferences_; }
    Bundle& bundle() { return *bundle_; }
    Directories& directories() { return *directories_; }
    HttpClient& http() { return *http_; }
    NetworkMonitor& network() { return *network_; }
    Device& device() { return device_; }
    ui::ScreenHost& screenHost() { return *screenHost_; }
    ui::Window& window() { return window_; }
    // The cookies of every web view (the shared HTTP cookie store).
    CookieStore& cookies() { return *cookies_; }
    // Secrets (passwords of outside services), never in the preferences.
    CredentialStore& credentials() { return *credentials_; }
    // Location services and the user's answer (enabled, not asked yet until
    // the backend says otherwise).
    LocationServices& location() { return location_; }
    // The store's domain and scheme, and the product sheets shown.
    AppStore& appStore() { return appStore_; }
    NetworkActivityIndicator& networkActivity() { return networkActivity_; }
    // Sends nothing unless the backend was given an endpoint.
    AudienceMeasurement& audience() { return audience_; }
    // Push tokens, arriving pushes, the badge and local notifications.
    RemoteNotifications& remoteNotifications() { return remoteNotifications_; }
    // The device's Twitter accounts and the application's access to them.
    TwitterAccountStore& twitterAccounts() { return *twitterAccounts_; }
    // The process-wide objects of the application running on this platform;
    // current while the platform is installed, cleared when it goes.
    AppContext& context() { return *context_; }

    // A new web view; the caller owns it.
    virtual std::shared_ptr<WebView> makeWebView() = 0;
    // A new movie player for the address; the caller owns it. The base
    // player plays nothing and reports only what it is told.
    virtual std::shared_ptr<MoviePlayer> makeMoviePlayer(const std::string& url) {
        return std::make_shared<MoviePlayer>(url);
    }
    // What the application's sound is for (playback, ambient).
    AudioSession& audioSession() { return audioSession_; }
    // Short interface sounds; silent (only recorded) unless the backend plays them.
    Sounds& sounds() { return *sounds_; }

    // A new ad-view kit; the caller owns it. A platform without an ad
    // component answers a kit whose every request fails.
    virtual std::shared_ptr<AdViewKit> makeAdViewKit(AdKind kind) {
        return makeUnavailableAdViewKit(kind);
    }

    // The one way out of the application: hands an address to the system
    // (the browser, the mail, phone or messages application, the store)
    // through the backend's URI launcher, never a shell. Only the schemes of
    // canOpenURL and the store's own pass; any other address is refused with
    // a log line and false. The observer (the runner) hears of it, then the
    // backend opens it (headless: records it).
    bool openExternalURL(const std::string& url);
    void setExternalURLObserver(std::function<void(const std::string& url)> observer) {
        externalURLObserver_ = std::move(observer);
    }
    // Whether openExternalURL would hand the address on: http, https,
    // mailto, tel and sms (and the store's own scheme, below).
    static bool canOpenURL(std::string_view url);
    bool opensOutside(std::string_view url) const;

    // The installed platform. Calling current() with none installed is a
    // programming error and aborts with a message.
    static Platform& current();
    static bool isInstalled();
    // Installs the platform (not owned) and makes its context current;
    // nullptr uninstalls (the process default context is current again).
    static void install(Platform* platform);

  protected:
    Platform() = default;
    // Opens an address that passed the allow-list. The base only logs.
    virtual void openAllowedURL(const std::string& url);
    // Destroys the objects of the context while every part of the platform
    // is still there. Backends call it first thing in their destructors; the
    // base destructor calls it again for what was made since.
    void clearContext() { context_->clear(); }

    // Declared first, so that it outlives the parts below.
    std::unique_ptr<AppContext> context_ = std::make_unique<AppContext>();
    // Backends fill these in their constructors.
    std::unique_ptr<RunLoop> runLoop_;
    NotificationCenter notifications_;
    std::unique_ptr<Directories> directories_;
    std::unique_ptr<Preferences> preferences_;
    std::unique_ptr<Bundle> bundle_;
    std::unique_ptr<HttpClient> http_;
    std::unique_ptr<NetworkMonitor> network_;
    Device device_;
    std::unique_ptr<ui::ScreenHost> screenHost_;
    ui::Window window_;
    // In memory unless a backend binds its web engine's own store.
    std::unique_ptr<CookieStore> cookies_ = std::make_unique<CookieStore>();
    // In memory unless a backend has a keyring.
    std::unique_ptr<CredentialStore> credentials_ = std::make_unique<MemoryCredentialStore>();
    // Keeps its secrets in whatever credential store the backend put above.
    std::unique_ptr<TwitterAccountStore> twitterAccounts_ = std::make_unique<TwitterAccountStore>(
        [this]() -> CredentialStore& { return *credentials_; });
    LocationServices location_;
    AppStore appStore_;
    NetworkActivityIndicator networkActivity_;
    AudienceMeasurement audience_;
    AudioSession audioSession_;
    std::unique_ptr<Sounds> sounds_ = std::make_unique<Sounds>();
    std::function<void(const std::string&)> externalURLObserver_;
    RemoteNotifications remoteNotifications_;
};

// Shorthands for the installed platform.
inline Platform& current() {
    return Platform::current();
}
inline RunLoop& mainLoop() {
    return Platform::current().runLoop();
}

}  // namespace velmo::platform
