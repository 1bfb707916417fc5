/*
 * Runs the application's start and push handling on top of QenvoAppDelegateBase. Launching stores
 * the first-run flags and the colour theme, registers the screens made by class name and creates
 * the navigation controller before the base launching runs. The stage hooks store list defaults,
 * start audience measurement and, once a valid database exists, place the main screen at the
 * bottom of the stack and show it; first-use screens go up with the loading screen's dismissal. A
 * finished database download is handled 0.25 s later. A push is announced as an alert while the
 * application is active, and otherwise its story opens directly.
 */
#include "Classes/VelmoAppDelegate.h"

#include <algorithm>

#include "Classes/Database/ContentItem.h"
#include "Classes/Database/SavedItemMigration.h"
#include "Classes/Database/WritableDatabaseManager.h"
#include "Classes/OrvaneNewsSearchViewController.h"
#include "Classes/QXAppAlerts.h"
#include "Classes/QXNavigationController.h"
#include "Classes/ReadLaterSaveMenu.h"
#include "Classes/Settings/ColorThemeSelectionViewController.h"
#include "Classes/Settings/HelpOverlayViewController.h"
#include "Classes/Settings/SettingsViewController.h"
#include "Classes/Settings/VelmoInstapaperSettingsViewController.h"
#include "Classes/Settings/VelmoSocialSettingsScreens.h"
#include "Classes/ShareMenu.h"
#include "Classes/TopHorizontalNavZoomList.h"
#include "Classes/VelmoAboutPartnerView.h"
#include "Classes/VelmoLoadingViewController.h"
#include "Classes/VelmoViewController.h"
#include "Classes/VelmoWebViewController.h"
#include "Classes/VelmoZoomList.h"
#include "Classes/WeatherShowingZoomList.h"
#include "lists/SavedArticlesViewController.h"
#include "notifications/PushNotificationsHelper.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/ui/ScreenClassRegistry.h"
#include "qxkernel/Database/QXDatabaseManager.h"
#include "qxkernel/Utility/PreferenceKeys.h"
#include "qxkernel/Utility/UserDefaults.h"
#include "sharing/InstapaperUserDefaults.h"
#include "viewer/ArticleViewerFactory.h"
#include "viewer/commands/NativeUICommands.h"
#include "weather/WeatherChannelManager.h"
#include "weather/WeatherForegroundRefresh.h"

namespace velmo {

namespace {

// The push types and tag are used for both the first registration and each later direct
// registration, so both ask for the same thing.
constexpr int kPushNotificationTypes = PushNotificationsHelper::kBreakingNewsNotificationTypes;
const char* const kBreakingNewsTag = PushNotificationsHelper::kBreakingNewsTag;

// Writes the value only when the key has nothing stored, so a value the reader chose or an earlier
// start wrote is kept.
void storeWhereAbsent(std::string_view key, Value value) {
    auto& preferences = platform::current().preferences();
    if (!preferences.hasStoredValue(key))
        preferences.setObject(key, std::move(value));
}

// A first start takes the desktop's light or dark preference; without one,
// the reader's own dark theme. A stored choice is never replaced.
std::string_view firstStartColorTheme() {
    return platform::current().device().preferredAppearance == platform::Appearance::Light
               ? prefs::kColorThemeLight
               : prefs::kColorThemeDark;
}

// Keeps the tags in the order given, e.g. {"topics", "topstories", "articles"} gives a
// three-element Array.
Value tagArray(std::initializer_list<const char*> tags) {
    Array array;
    for (const char* tag : tags)
        array.emplace_back(tag);
    return Value(std::move(array));
}

}  // namespace

// The constructor is protected, so std::make_shared cannot call it and the pointer is built from
// new. setShared installs the delegate before it is returned.
std::shared_ptr<VelmoAppDelegate> VelmoAppDelegate::create() {
    std::shared_ptr<VelmoAppDelegate> delegate(new VelmoAppDelegate());
    setShared(delegate);
    return delegate;
}

// Gives null when there is no shared delegate or it is of another class.
std::shared_ptr<VelmoAppDelegate> VelmoAppDelegate::sharedVelmo() {
    return std::dynamic_pointer_cast<VelmoAppDelegate>(shared());
}

// ---- Start, first run-loop turn ----

bool VelmoAppDelegate::applicationDidFinishLaunching(const Dictionary& launchOptions) {
    // The flags are written first so that the launch-ad decision below reads this start's values.
    storeFirstRunFlags();
    storeWhereAbsent(prefs::kColorTheme, Value(firstStartColorTheme()));

    // No launch ad on a start that will show a first-use screen.
    auto& preferences = platform::current().preferences();
    // Either first-use flag turns the ad off. On a fresh install the stored version is empty, both
    // flags become yes, and the ad is off.
    canShowLoadingScreenAd_ = !(preferences.boolForKey(prefs::kShowColorChooser) ||
                                preferences.boolForKey(prefs::kShowFtueHelpOverlay));

    // Registration comes before anything asks the registry for a screen, including
    // ensureRootViewController.
    registerScreenClasses();
    // Saved items of old archives are upgraded as they are first read, so
    // the hook is in place before anything reads them.
    ContentItem::setSavedItemMigrationBlock(SavedItemMigration::migrate);
    // quickStartupStage makes this the window's root, and ensureRootViewController does nothing
    // while it is missing.
    navigationController_ = std::make_shared<QXNavigationController>();
    // The lists open their stories in the application's story viewer.
    installArticleViewerFactory();

    // The push choice is made after this call. A pending push while the application is inactive
    // gives false, which means open directly; every other case gives true, which means announce.
    bool answer = QenvoAppDelegateBase::applicationDidFinishLaunching(launchOptions);

    // A push that started the application (it is not active yet) opens its
    // story directly instead of being announced.
    showAlertForPushNotification_ =
        !(PushNotificationsHelper::notificationPending() && !isApplicationActive());
    return answer;
}

// Each factory makes a new screen every time its name is asked for. Names must match what callers
// ask for, e.g. ensureRootViewController asks for VelmoViewController::kInterfaceFile.
void VelmoAppDelegate::registerScreenClasses() {
    auto& registry = ui::ScreenClassRegistry::shared();
    registry.registerClass(VelmoViewController::kInterfaceFile,
                           [] { return std::make_shared<VelmoViewController>(); });
    registry.registerClass(VelmoZoomList::kInterfaceFile,
                           [] { return std::make_shared<VelmoZoomList>(); });
    registry.registerClass(TopHorizontalNavZoomList::kInterfaceFile,
                           [] { return std::make_shared<TopHorizontalNavZoomList>(); });
    registry.registerClass(WeatherShowingZoomList::kInterfaceFile,
                           [] { return std::make_shared<WeatherShowingZoomList>(); });
    // These two are registered under literal strings, so a caller's name must match the text
    // exactly.
    registry.registerClass("SavedArticlesViewController",
                           [] { return std::make_shared<SavedArticlesViewController>(); });
    registry.registerClass("OrvaneNewsSearchViewController",
                           [] { return std::make_shared<OrvaneNewsSearchViewController>(); });
    registry.registerClass(VelmoWebViewController::kClassName,
                           [] { return std::make_shared<VelmoWebViewController>(); });
    // Pages open the gallery in the application's web screen.
    NativeUICommandOpenAppGallery::setViewControllerClassName(VelmoWebViewController::kClassName);
    registry.registerClass(VelmoAboutPartnerView::kClassName,
                           [] { return std::make_shared<VelmoAboutPartnerView>(); });
    ZoomList::registerScreenClasses();
    // The settings' about pages.
    SettingsViewController::registerAboutPageClass(
        SettingsViewController::kDefaultAboutPageClass,
        [](const Dictionary&) { return std::make_shared<MWAboutPage>(); });
    // The partner page is given the settings section dictionary as its config, so its title comes
    // from that section's "Title".
    SettingsViewController::registerAboutPageClass(
        VelmoAboutPartnerView::kClassName,
        [](const Dictionary& section) { return std::make_shared<VelmoAboutPartnerView>(section); });
    // The settings' web screen is also made by this name, so it opens as the partner about page.
    SettingsViewController::setWebViewControllerClassName(VelmoAboutPartnerView::kClassName);
}

// Examples: a fresh install (no stored version) sets both flags to yes. An upgrade (stored version
// differs) sets only the help overlay to yes. With the same version, the flags keep their stored
// values, which default to no.
void VelmoAppDelegate::storeFirstRunFlags() {
    auto& preferences = platform::current().preferences();
    storeWhereAbsent(prefs::kShowColorChooser, Value(prefs::kNo));
    storeWhereAbsent(prefs::kShowFtueHelpOverlay, Value(prefs::kNo));

    // A missing version reads as empty, which marks the first install.
    std::string stored = preferences.stringForKey(prefs::kApplicationVersion).value_or("");
    std::string bundleVersion = platform::current().bundle().infoString("CFBundleVersion");
    if (stored != bundleVersion) {
        if (stored.empty())
            preferences.setObject(prefs::kShowColorChooser, Value(prefs::kYes));
        preferences.setObject(prefs::kShowFtueHelpOverlay, Value(prefs::kYes));
    }
}

void VelmoAppDelegate::quickStartupStage() {
    // Stays false until finalStartupStage finds a valid database.
    showMainScreen_ = false;
    UserDefaults::registerDefaultValues();
    InstapaperUserDefaults::registerDefaultValues();
    VelmoInstapaperSettingsViewController::registerAsInstapaperSettingsScreen();
    registerVelmoSocialSettingsScreens();
    ReadLaterSaveMenu::install();
    ShareMenu::install();

    storeWhereAbsent(prefs::kWeatherConversion, Value(prefs::kNo));
    storeWhereAbsent(prefs::kSounds, Value(prefs::kYes));
    // With three tags, VelmoDataSource::filterByTags takes the middle tag as the ad section
    // ("topstories"). The final "articles" is what its weather row asks for. The second key is the
    // horizontal bar's filter.
    storeWhereAbsent(prefs::kTagFilter, tagArray({"topics", "topstories", "articles"}));
    storeWhereAbsent(prefs::kHorizontalNavBarTagFilter,
                     tagArray({"topics", "mostpopular", "articles"}));

    auto& window = platform::current().window();
    // The root stays empty until ensureRootViewController puts the main screen at the bottom of
    // its stack.
    window.setRootViewController(navigationController_);
    window.makeKeyAndVisible();
}

std::shared_ptr<LoadingViewController> VelmoAppDelegate::newLoadingViewController() {
    // The loading screen shown during start is the application's own class.
    return std::make_shared<VelmoLoadingViewController>();
}

void VelmoAppDelegate::preliminaryStartupStage() {
    auto& bundle = platform::current().bundle();
    // Audience measurement starts with the bundle's name and version strings.
    platform::current().audience().start(bundle.infoString("CFBundleName"),
                                         bundle.infoString("CFBundleVersion"));
}

// ---- Returning to the foreground ----

void VelmoAppDelegate::applicationWillEnterForeground() {
    // A weather list on the main screen follows the reader's location again.
    if (velmoViewController_ && WeatherChannelManager::locationAllowed()) {
        // Runs only with a main screen and location permission. Only the children that implement
        // WeatherForegroundRefresh restart their updates and refresh.
        for (const auto& child : velmoViewController_->childScreens()) {
            if (auto* weather = dynamic_cast<WeatherForegroundRefresh*>(child.get())) {
                weather->restartLocationUpdates();
                weather->refreshWeatherForCurrentLocation();
            }
        }
    }
    // The phone's status bar style has no counterpart on this platform.
    QenvoAppDelegateBase::applicationWillEnterForeground();
}

void VelmoAppDelegate::configureLaunchAd() {
    // Launch ads go through only on starts with no first-use screen pending.
    if (canShowLoadingScreenAd_)
        QenvoAppDelegateBase::configureLaunchAd();
}

// ---- Update completion ----

void VelmoAppDelegate::databaseUpdateHasReceivedBytes(std::int64_t received,
                                                      std::int64_t expected) {
    // Without a loading screen, progress is dropped. Example: 512 of 2048 bytes gives 0.25, while
    // an expected length of 0 or -1 gives -1.
    if (!loadingViewController_)
        return;
    // An unannounced length (-1) gives a negative fraction, for which the
    // loading screen has no frame; a zero length must not divide.
    float fraction =
        expected > 0
            ? static_cast<float>(static_cast<double>(received) / static_cast<double>(expected))
            : -1.0f;
    loadingViewController_->updateProgress(fraction);
}

void VelmoAppDelegate::databaseUpdateDidFinishWithError(const std::optional<QXError>& error) {
    std::weak_ptr<QenvoAppDelegateBase> weakSelf = weak_from_this();
    // The completion waits 0.25 s. The closure holds only a weak pointer and a copy of the error,
    // so a delegate destroyed in the meantime is skipped.
    platform::mainLoop().after(0.25, [weakSelf, error] {
        // weak_from_this is typed as the base class, so it is cast back; a failed cast also skips
        // the call.
        if (auto self = std::dynamic_pointer_cast<VelmoAppDelegate>(weakSelf.lock())) {
            self->databaseDownloadComplete(error);
        }
    });
}

// The base class's completion runs first; refresh completion follows only when a refresh is under
// way.
void VelmoAppDelegate::databaseDownloadComplete(const std::optional<QXError>& error) {
    QenvoAppDelegateBase::databaseUpdateDidFinishWithError(error);
    if (refreshingDatabase_)
        refreshDatabaseCompletedWithError(error);
}

// The error is ignored: the flag is always cleared, and the main screen is shown only if the
// content database is valid.
void VelmoAppDelegate::refreshDatabaseCompletedWithError(const std::optional<QXError>& /*error*/) {
    refreshingDatabase_ = false;
    if (contentDatabase_ && contentDatabase_->isValid())
        showMainScreenIfReady();
}

// ---- Final stage and main screen ----

void VelmoAppDelegate::finalStartupStage() {
    // With a valid database: a status of 0 brings the offline notice, and the start then goes on
    // to the root screen, the notification registration and the main screen.
    std::shared_ptr<WritableDatabaseManager> content = database();
    if (content && content->isValid()) {
        if (internetConnectionStatus() == 0) {
            ui::showOkAlert("Network Unavailable",
                            "You are currently offline. Some content may be out-of-date or "
                            "unavailable.");
        }
        ensureRootViewController();
        showMainScreen_ = true;
        finishStartup();
        showMainScreenIfReady();
        return;
    }
    // Nothing to show: the loading screen stays until the application comes
    // back to the foreground with the network.
    ftueNoNetworkAlert_ = std::make_shared<ui::Alert>(
        "Data Unavailable",
        "This application must have a network connection on first use. Please visit again "
        "when you are online.",
        std::vector<std::string>{});
    // The alert has no buttons and is kept in a member. The start stops here, and the main screen
    // is not shown.
    ftueNoNetworkAlert_->show();
}

// Makes the main screen on first use and puts it at the bottom of the stack without animation. If
// the registry cannot make it, nothing changes.
void VelmoAppDelegate::ensureRootViewController() {
    if (!navigationController_)
        return;
    if (!velmoViewController_) {
        velmoViewController_ = ui::ScreenClassRegistry::shared().makeAs<VelmoViewController>(
            VelmoViewController::kInterfaceFile);
        if (!velmoViewController_)
            return;
    }

    std::vector<std::shared_ptr<ui::ViewController>> stack =
        navigationController_->viewControllers();
    // Already at the bottom: nothing to do.
    if (!stack.empty() && stack.front() == velmoViewController_)
        return;
    // Removes the main screen wherever it is, so it appears once after the insert. Example: [A,
    // main, B] becomes [A, B] and then [main, A, B].
    std::erase(stack, std::static_pointer_cast<ui::ViewController>(velmoViewController_));
    stack.insert(stack.begin(), velmoViewController_);
    navigationController_->setViewControllers(std::move(stack), false);
}

// A null kNewNotifications means registration was never done, so the system registration runs.
// "yes" re-registers directly with the helper. Any other stored value does nothing.
void VelmoAppDelegate::finishStartup() {
    Value registered = platform::current().preferences().objectForKey(prefs::kNewNotifications);
    if (registered.isNull()) {
        registerForRemoteNotificationTypes(kPushNotificationTypes);
    } else if (registered.stringOr("") == prefs::kYes) {
        PushNotificationsHelper::handleDirectUrbanAirshipRegistration({kBreakingNewsTag},
                                                                      kPushNotificationTypes);
    }
}

void VelmoAppDelegate::showMainScreenIfReady() {
    QXAppAlerts& alerts = QXAppAlerts::sharedInstance();
    // A terminal application alert is shown instead of the main screen, and the start stops there.
    if (alerts.prepareAppAlert() == QXAppAlerts::kTerminal) {
        alerts.showAppAlert();
        return;
    }
    platform::current().window().makeKeyAndVisible();
    if (loadingViewController_) {
        // Set before the dismissal so that the loading screen fades out.
        loadingViewController_->modalTransitionStyle = ui::ModalTransitionStyle::CrossDissolve;
    }
    // Without a launch ad, the main screen shows now. With a ready ad, the ad shows once (the flag
    // is cleared first). Otherwise nothing happens yet.
    if (!showAppLaunchAd_) {
        showMainScreen();
    } else if (readyToPresentAppLaunchAd_) {
        readyToPresentAppLaunchAd_ = false;
        showLoadingAd();
    }
    // Otherwise the launch ad's answer finishes the job.
}

void VelmoAppDelegate::showMainScreen() {
    // Nothing is shown without a valid content database.
    if (!contentDatabase_ || !contentDatabase_->isValid())
        return;
    ensureRootViewController();

    // Read before the base call so that first-use screens are pushed only on the call that turns
    // the dismissal request on.
    bool wasDismissing = loadingScreenDismissalRequested();
    QenvoAppDelegateBase::showMainScreen();
    // First-use screens go with the request that takes the loading screen
    // down, never with a repeated one.
    if (wasDismissing || !loadingScreenDismissalRequested())
        return;

    auto& preferences = platform::current().preferences();
    // The help overlay takes priority, and each flag goes back to no once its screen is pushed. On
    // a fresh install the overlay shows first; the colour chooser flag stays yes and shows on a
    // later start's dismissal.
    if (preferences.boolForKey(prefs::kShowFtueHelpOverlay)) {
        navigationController_->pushViewController(std::make_shared<HelpOverlayViewController>(),
                                                  false);
        preferences.setObject(prefs::kShowFtueHelpOverlay, Value(prefs::kNo));
    } else if (preferences.boolForKey(prefs::kShowColorChooser)) {
        navigationController_->pushViewController(
            std::make_shared<ColorThemeSelectionViewController>(true), false);
        preferences.setObject(prefs::kShowColorChooser, Value(prefs::kNo));
    }
}

// ---- Push notifications ----

void VelmoAppDelegate::setNotificationsSuspended(bool suspended) {
    // The base class handles suspension first. Only a resume with a main screen and a pending
    // payload goes further.
    QenvoAppDelegateBase::setNotificationsSuspended(suspended);
    if (suspended || !velmoViewController_)
        return;
    std::optional<Dictionary> payload = PushNotificationsHelper::notificationPayload();
    if (!payload)
        return;

    if (showAlertForPushNotification_) {
        std::weak_ptr<VelmoViewController> weakMain = velmoViewController_;
        // Waits kHeldPushDelay (2 s) through a weak pointer, so a main screen destroyed meanwhile
        // gets no alert.
        platform::mainLoop().after(kHeldPushDelay, [weakMain] {
            if (auto main = weakMain.lock())
                main->showBreakingNewsAlert();
        });
    } else {
        openBreakingNewsDirectly(*payload);
    }
}

void VelmoAppDelegate::openBreakingNewsDirectly(const Dictionary& payload) {
    // Resetting to true makes later pushes default to an alert.
    showAlertForPushNotification_ = true;
    std::optional<std::string> text = PushNotificationsHelper::alertText(payload);
    if (!text) {
        platform::log("Breaking news not opened: the push's \"aps\" \"alert\" is not a text");
        // Clearing keeps the unusable payload from being handled again on the next resume.
        PushNotificationsHelper::clearNotification();
        return;
    }
    // The story opens with the alert text and the run loop's current time.
    velmoViewController_->showBreakingNewsDetails(*text, platform::mainLoop().now());
}

void VelmoAppDelegate::applicationDidReceiveRemoteNotification(const Dictionary& userInfo) {
    QenvoAppDelegateBase::applicationDidReceiveRemoteNotification(userInfo);
    // The choice is stored before the early return, so setNotificationsSuspended uses it if
    // notifications resume later.
    showAlertForPushNotification_ = isApplicationActive();
    if (notificationsSuspended() || !velmoViewController_)
        return;
    if (showAlertForPushNotification_) {
        velmoViewController_->showBreakingNewsAlert();
    } else {
        openBreakingNewsDirectly(userInfo);
    }
}

void VelmoAppDelegate::applicationDidRegisterForRemoteNotifications(const Bytes& deviceToken) {
    auto& preferences = platform::current().preferences();
    // Storing "yes" makes the next finishStartup take the direct registration path. The device
    // token is stored as raw bytes.
    preferences.setObject(prefs::kNewNotifications, Value(prefs::kYes));
    preferences.setObject(prefs::kPushNotificationsDeviceToken, Value(deviceToken));
    PushNotificationsHelper::handleDirectUrbanAirshipRegistration({kBreakingNewsTag},
                                                                  kPushNotificationTypes);
}

}  // namespace velmo
