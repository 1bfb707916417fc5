#include "platform/gtk/GtkPlatform.h"

#include <gio/gio.h>
#include <glib.h>
#include <webkit/webkit.h>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/gtk/GtkAppearance.h"
#include "platform/gtk/GtkCookieStore.h"
#include "platform/gtk/GtkMoviePlayer.h"
#include "platform/gtk/GtkPageOrigins.h"
#include "platform/gtk/GtkPushService.h"
#include "platform/gtk/GtkSecretStore.h"
#include "platform/gtk/GtkSounds.h"

namespace velmo::platform {
namespace {

// The start (loading screen, download, main list) goes first.
constexpr unsigned kFirstSpareWebViewMs = 1500;

}  // namespace

std::string defaultDataDirectory() {
    return files::join(g_get_user_data_dir(), "velmo");
}

std::string defaultCacheDirectory() {
    return files::join(g_get_user_cache_dir(), "velmo");
}

GtkPlatform::GtkPlatform(GtkOptions options) : options_(std::move(options)) {
    auto loop = std::make_unique<GtkRunLoop>();
    loop_ = loop.get();
    runLoop_ = std::move(loop);

    directories_ = std::make_unique<Directories>(options_.dataDirectory, options_.cacheDirectory);
    preferences_ = std::make_unique<Preferences>(directories_->preferencesFile());
    bundle_ = std::make_unique<Bundle>(options_.bundleDirectory);
    http_ = std::make_unique<HttpClient>(*runLoop_);
    http_->setOffline(options_.offline);

    auto monitor = std::make_unique<GtkNetworkMonitor>(notifications_);
    monitor->setOffline(options_.offline);
    network_ = std::move(monitor);

    device_ = options_.device;
    // The mail composer hands the message to the desktop's mail program; a
    // desktop has no text messages. Passes are kept in the data directory.
    device_.mailComposer = MailComposer::Ready;
    device_.textComposer = TextComposer::Unavailable;
    device_.passLibraryAvailable = true;
    device_.addsAccountsInSettings = true;
    device_.preferredAppearance = desktopAppearance();
    credentials_ = std::make_unique<GtkSecretStore>();
    sounds_ = std::make_unique<GtkSounds>(options_.cacheDirectory);
    appStore_.settings() = options_.appStore;
    audience_.setEndpoint(options_.audienceEndpoint);
    if (options_.fixedLocation && options_.fixedLocation->valid) {
        location_.setAuthorizationStatus(LocationAuthorizationStatus::Authorized);
        location_.setCurrentLocation(*options_.fixedLocation);
    } else {
        // No position to give: nobody can allow it either.
        location_.setServicesEnabled(false);
        location_.setAuthorizationStatus(LocationAuthorizationStatus::Restricted);
    }

    auto host = std::make_unique<GtkScreenHost>(window_, *this);
    host_ = host.get();
    screenHost_ = std::move(host);

    if (options_.pageOrigins)
        routePageOrigins(options_.pageOrigins->first, options_.pageOrigins->second);
    std::string webData = files::join(options_.dataDirectory, "WebKit");
    std::string webCache = files::join(options_.cacheDirectory, "WebKit");
    session_ = webkit_network_session_new(webData.c_str(), webCache.c_str());
    settings_ = webkit_settings_new();
    // Pages and the application share one cookie store: the engine's.
    cookies_ = std::make_unique<GtkCookieStore>(session_);
    // Template pages read their sibling files.
    webkit_settings_set_allow_file_access_from_file_urls(settings_, TRUE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings_, FALSE);
    webkit_settings_set_enable_developer_extras(settings_, FALSE);
    // The first page's view is made ready once the start has had its turn.
    spareWebView_ = std::make_unique<GtkSpareWebView>(session_, settings_);
    spareWebView_->prepareAfter(kFirstSpareWebViewMs);

    push_ = std::make_unique<GtkPushService>(
        options_.dataDirectory, options_.pushChannel, remoteNotifications_,
        [](void* owner) { return static_cast<GtkScreenHost*>(owner)->window(); }, host_);

    install(this);
}

GtkPlatform::~GtkPlatform() {
    // Shut down while still installed, as the headless platform does.
    clearContext();
    push_.reset();
    window_.setRootViewController(nullptr);
    loop_->discardPending();
    http_.reset();  // stops the transfer thread
    loop_->discardPending();
    host_->shutdown();
    spareWebView_.reset();
    cookies_ = std::make_unique<CookieStore>();
    g_clear_object(&settings_);
    g_clear_object(&session_);
}

std::shared_ptr<WebView> GtkPlatform::makeWebView() {
    auto view = spareWebView_->take();
    view->setRecording(recordWebViews_);
    std::erase_if(webViews_, [](const auto& weak) { return weak.expired(); });
    webViews_.push_back(view);
    return view;
}

std::shared_ptr<MoviePlayer> GtkPlatform::makeMoviePlayer(const std::string& url) {
    return std::make_shared<GtkMoviePlayer>(url);
}

std::shared_ptr<AdViewKit> GtkPlatform::makeAdViewKit(AdKind kind) {
    auto kit = std::make_shared<adkit::ServerAdViewKit>(kind, options_.adServerAddress);
    std::erase_if(adKits_, [](const auto& weak) { return weak.expired(); });
    adKits_.push_back(kit);
    return kit;
}

std::vector<std::shared_ptr<adkit::ServerAdViewKit>> GtkPlatform::adKits() {
    std::vector<std::shared_ptr<adkit::ServerAdViewKit>> alive;
    for (const auto& weak : adKits_) {
        if (auto kit = weak.lock())
            alive.push_back(std::move(kit));
    }
    return alive;
}

void GtkPlatform::openAllowedURL(const std::string& url) {
    // The platform has already limited the schemes (http, https, mailto,
    // tel, sms, the store's own). GIO's launcher hands the address to the default
    // handler of its scheme; no shell is involved.
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
        log("Could not open " + url + ": " + (error ? error->message : "no handler"));
        g_clear_error(&error);
    }
}

void GtkPlatform::setOffline(bool offline) {
    if (options_.offline == offline)
        return;
    options_.offline = offline;
    static_cast<GtkNetworkMonitor&>(*network_).setOffline(offline);
    http_->setOffline(offline);
    notifications_.post(kNetworkReachabilityChangedNotification, nullptr);
}

std::vector<std::shared_ptr<GtkWebView>> GtkPlatform::webViews() {
    std::vector<std::shared_ptr<GtkWebView>> alive;
    for (const auto& weak : webViews_) {
        if (auto view = weak.lock())
            alive.push_back(std::move(view));
    }
    return alive;
}

}  // namespace velmo::platform
