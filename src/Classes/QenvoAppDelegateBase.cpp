/*
 * Implements the application delegate's start, spread over three main-loop turns.
 * launchApplication clears leftovers, sets preferences and defaults, loads the configuration
 * (falling back to the shipped copy), configures ads, social services and bridge commands, then
 * runs the quick hook and shows the loading screen. startLaunching sets the reachability host, the
 * launch ad and the preliminary hook. finishLaunching makes the update decision and, when no
 * download is needed, imports due content, then finishes the start. The foreground callbacks
 * choose between showing an ordinary app alert and flagging a database update.
 */
#include "Classes/QenvoAppDelegateBase.h"

#include <filesystem>

#include "Classes/Database/WritableDatabaseManager.h"
#include "Classes/LoadingViewController.h"
#include "Classes/VelmoNativeUICommandSendEmail.h"
#include "Classes/QXAppAlerts.h"
#include "Classes/QXNavigationController.h"
#include "Classes/iTunesConnector.h"
#include "ads/QenvoAdConfigurationManager.h"
#include "ads/QenvoAdView.h"
#include "bridge/QXB.h"
#include "bridge/QXBManager.h"
#include "media/QXBVideoHelper.h"
#include "media/QXVideoViewController.h"
#include "platform/Leftovers.h"
#include "platform/Log.h"
#include "platform/MainThread.h"
#include "platform/OperationQueue.h"
#include "platform/Platform.h"
#include "qxkernel/Database/QXDatabaseManager.h"
#include "qxkernel/Metrics/QXMetrics.h"
#include "qxkernel/Utility/PreferenceKeys.h"
#include "qxkernel/Utility/QXConfigManager.h"
#include "qxkernel/Utility/QXConfigSections.h"
#include "sharing/EmailMeUserDefaults.h"
#include "sharing/FacebookSession.h"
#include "sharing/InstapaperUserDefaults.h"
#include "sharing/PocketUserDefaults.h"
#include "viewer/AdCommandSet.h"
#include "sharing/SocialServiceSettings.h"
#include "viewer/BaseCommandSet.h"

namespace velmo {

// ---- The shared delegate ----

std::shared_ptr<QenvoAppDelegateBase> QenvoAppDelegateBase::shared() {
    // Null when no services are installed or when the installed ones are not this class.
    return std::dynamic_pointer_cast<QenvoAppDelegateBase>(ApplicationServices::shared());
}

void QenvoAppDelegateBase::setShared(std::shared_ptr<QenvoAppDelegateBase> delegate) {
    // The platform hands tokens and pushes to the shared delegate.
    if (platform::Platform::isInstalled()) {
        // The platform gets only a weak reference, so it never keeps the delegate alive.
        platform::current().remoteNotifications().setDelegate(
            std::weak_ptr<platform::RemoteNotificationDelegate>(delegate));
    }
    // The delegate is moved only after the weak pointer above was made from it; swapping the order
    // would register an empty pointer.
    ApplicationServices::install(std::move(delegate));
}

// ---- Construction ----

QenvoAppDelegateBase::QenvoAppDelegateBase() {
    configDatabaseName_ = platform::current().bundle().infoString("CFBundleName");
    // For a bundle named "News" the content database is "contentNews".
    contentDatabaseName_ = "content" + configDatabaseName_;
    // The phone's ambient audio category has no counterpart here: sounds
    // always mix with other audio on the desktop.
}

QenvoAppDelegateBase::~QenvoAppDelegateBase() {
    dropReviewPromptTimer();
    // The network activity indicator is hidden only when cancelUpdate() answers true and a
    // platform is installed.
    if (configDatabase_ && configDatabase_->cancelUpdate() && platform::Platform::isInstalled())
        platform::current().networkActivity().setVisible(false);
    if (loadingAd_)
        loadingAd_->delegate.reset();
}

// ---- Launching flags (main thread, like the whole delegate) ----

bool QenvoAppDelegateBase::applicationIsLaunching() const {
    return applicationIsLaunching_;
}

void QenvoAppDelegateBase::setApplicationIsLaunching(bool launching) {
    applicationIsLaunching_ = launching;
    if (launching)
        notificationsSuspended_ = true;
}

bool QenvoAppDelegateBase::notificationsSuspended() const {
    return notificationsSuspended_;
}

void QenvoAppDelegateBase::setNotificationsSuspended(bool suspended) {
    notificationsSuspended_ = suspended;
}

// ---- Start, first run-loop turn ----

bool QenvoAppDelegateBase::applicationDidFinishLaunching(const Dictionary& launchOptions) {
    VELMO_ASSERT_MAIN_THREAD();
    // Stored before the start so the hooks it calls can read them.
    launchOptions_ = launchOptions;
    launchApplication();
    return true;
}

void QenvoAppDelegateBase::removeLeftoversOfEndedRuns() {
    const auto& directories = platform::current().directories();
    platform::leftovers::removeInterruptedWrites(directories.documents());
    // Interrupted writes are removed on every start, but the queue is made once a process, so the
    // directory sweep also runs once.
    if (housekeeping_)
        return;  // once a process
    housekeeping_ =
        std::make_unique<platform::OperationQueue>(platform::mainLoop(), "housekeeping", 1);
    housekeeping_->addOperationWithBlock(
        [parent = std::filesystem::path(directories.temporary()).parent_path().string(),
         own = directories.temporary()] {
            platform::leftovers::removeAbandonedTemporaryDirectories(parent, own);
        });
}

void QenvoAppDelegateBase::launchApplication() {
    removeLeftoversOfEndedRuns();
    auto& preferences = platform::current().preferences();
    preferences.removeObjectForKey(prefs::kWebDatabaseDirectory);
    preferences.removeObjectForKey(prefs::kWebKitLocalStoragePath);

    // Set first, so notifications are suspended for the whole start.
    setApplicationIsLaunching(true);
    databaseIsUpdated_ = false;
    databaseNeedsUpdateAfterEnteringForeground_ = false;
    dropReviewPromptTimer();

    iTunesConnector_ = iTunesConnector::connector();
    showAppLaunchAd_ = false;
    loadingAdBlackViewShown_ = false;

    preferences.registerDefaults(Dictionary{{std::string(prefs::kApplicationVersion), Value("")}});
    // The first-run timestamp is written once and never overwritten.
    if (!preferences.hasStoredValue(prefs::kFirstRunTimestamp)) {
        preferences.setObject(prefs::kFirstRunTimestamp, Value(platform::mainLoop().now()));
    }

    EmailMeUserDefaults::registerDefaultValues();
    InstapaperUserDefaults::registerDefaultValues();
    PocketUserDefaults::registerDefaultValues();

    QXVideoViewController::registerPlayerClass();
    QXBVideoHelper::setVideoPlayerClassName(QXVideoViewController::kClassName);

    // The working copy is tried first; only a configuration without the database key makes the
    // shipped copy replace it.
    loadConfigurationDatabase(false);
    if (!QXConfigManager::containsKey(config::kConfigDatabase)) {
        // The working copy carries no usable configuration: start again from
        // the shipped one.
        loadConfigurationDatabase(true);
    }

    // Both read the configuration, so they must follow its loading.
    configureAdvertising();
    configureSocialServices();

    QXB::initialize();
    // The command sets are registered only after the bridge is initialized.
    QXBManager::registerCommandSet(AdCommandSet());
    QXBManager::registerCommandSet(BaseCommandSet());
    QXBManager::registerCommand<VelmoNativeUICommandSendEmail>();

    refreshingDatabase_ = false;
    quickStartupStage();
    // The hook runs before the loading screen, and the remaining work is posted so the screen is
    // shown before any database work.
    putLoadingViewOnScreen();

    std::weak_ptr<QenvoAppDelegateBase> weakSelf = weak_from_this();
    platform::mainLoop().post([weakSelf] {
        // A weak pointer: a delegate destroyed before this turn skips the rest of the start.
        if (auto self = weakSelf.lock())
            self->startLaunching();
    });
}

void QenvoAppDelegateBase::configureAdvertising() {
    Value advertising = QXConfigManager::configForKey(config::kAdvertising);
    if (advertising.isNull())
        return;
    // Without an "advertising" section the ad manager is left unconfigured; otherwise it gets the
    // section under its own key.
    QenvoAdConfigurationManager::configureWithDictionary(
        Dictionary{{std::string(config::kAdvertising), advertising}});
}

// ---- Start, second and third turns ----

void QenvoAppDelegateBase::startLaunching() {
    configureReachabilityHost();
    configureLaunchAd();
    preliminaryStartupStage();

    std::weak_ptr<QenvoAppDelegateBase> weakSelf = weak_from_this();
    platform::mainLoop().post([weakSelf] {
        if (auto self = weakSelf.lock())
            self->finishLaunching();
    });
}

void QenvoAppDelegateBase::configureReachabilityHost() {
    auto reachability = QXConfigManager::dictionaryForKey(config::kReachability);
    if (!reachability)
        return;
    // A reachability section without a test host leaves the host name empty.
    reachabilityHostName_ = reachability->get(config::kTestHost).stringOr("");
}

void QenvoAppDelegateBase::finishLaunching() {
    QXMetrics::instance();

    auto& preferences = platform::current().preferences();
    // The conversion install time is recorded on the first start that finds the network reachable,
    // and only once.
    if (internetConnectionStatus() != 0 &&
        !preferences.hasStoredValue(prefs::kConversionInstallTimestamp)) {
        preferences.setObject(prefs::kConversionInstallTimestamp,
                              Value(platform::mainLoop().now()));
    }
    // Nothing listens to the monitor's changes: the status is asked for
    // whenever it is needed.
    networkMonitorActive_ = true;

    if (updateCoreDatabase(false)) {
        // The order matters: the database is marked updated before the review check and the final
        // hook, and the launching flag is cleared last.
        auto goOn = [weakSelf = weak_from_this()] {
            auto self = weakSelf.lock();
            if (!self)
                return;
            self->databaseIsUpdated_ = true;
            self->checkForReviewPrompt();
            self->finalStartupStage();
            self->setApplicationIsLaunching(false);
        };
        // A run killed before its import committed left the content behind
        // the configuration: import it before the lists read it.
        if (contentImportIsDue())
            importDownloadedContent(goOn);
        else
            goOn();
    }
    // Otherwise the start goes on when the download completes.
}

int QenvoAppDelegateBase::internetConnectionStatus() {
    networkMonitorActive_ = true;
    // Also marks the network monitor active; answers only 1 or 0.
    return platform::current().network().isReachable(reachabilityHostName_) ? 1 : 0;
}

void QenvoAppDelegateBase::registerForRemoteNotificationTypes(int typeMask) {
    requestedRemoteNotificationTypes_ = typeMask;
    platform::current().remoteNotifications().registerForRemoteNotificationTypes(typeMask);
}

// ---- Leaving and returning to the foreground ----

void QenvoAppDelegateBase::applicationWillResignActive() {
    VELMO_ASSERT_MAIN_THREAD();
    applicationActive_ = false;
    if (ftueNoNetworkAlert_) {
        // Metrics are shut down here only when a first-run no-network alert exists, visible or
        // not.
        if (ftueNoNetworkAlert_->isVisible())
            ftueNoNetworkAlert_->dismiss(0);
        QXMetrics::shutdown();
    }
    platform::current().preferences().synchronize();
}

void QenvoAppDelegateBase::applicationDidEnterBackground() {
    VELMO_ASSERT_MAIN_THREAD();
    // The update is cancelled only when the loading screen is the one presented on the navigation
    // stack.
    if (loadingViewController_ && navigationController_ &&
        navigationController_->presentedViewController() == loadingViewController_) {
        cancelCoreDatabaseUpdate();
    }
    platform::current().preferences().synchronize();
    platform::current().notifications().post(kApplicationDidEnterBackgroundNotification, this);
}

void QenvoAppDelegateBase::applicationWillEnterForeground() {
    VELMO_ASSERT_MAIN_THREAD();
    // The monitor is inactive while the foreground is handled and made active again at the end.
    networkMonitorActive_ = false;
    QXMetrics::shutdown();
    QXMetrics::resetSession();
    QXMetrics::instance();
    // A notice put up while the application was away (a start cancelled by
    // leaving) goes with it; the decision below puts up whatever is due now.
    if (ftueNoNetworkAlert_ && ftueNoNetworkAlert_->isVisible())
        ftueNoNetworkAlert_->dismiss(0);
    ftueNoNetworkAlert_.reset();

    bool databasesValid = configDatabase_ && configDatabase_->isValid() && contentDatabase_ &&
                          contentDatabase_->isValid();
    // Only an ordinary alert is shown here; a terminal or absent one leaves the screen as it is.
    // Invalid or outdated databases only set the flag for a later update.
    if (databasesValid && !databaseUpdateIsNecessary()) {
        if (QXAppAlerts::sharedInstance().prepareAppAlert() == QXAppAlerts::kOrdinary) {
            QXAppAlerts::sharedInstance().showAppAlert();
        }
    } else {
        databaseNeedsUpdateAfterEnteringForeground_ = true;
    }

    // A loading screen still presented means the update runs now instead of waiting.
    if (loadingViewController_ && loadingViewController_->presentingViewController()) {
        updateDBAfterEnteringForeground();
    }
    networkMonitorActive_ = true;
    platform::current().notifications().post(kApplicationWillEnterForegroundNotification, this);
}

void QenvoAppDelegateBase::applicationDidBecomeActive() {
    VELMO_ASSERT_MAIN_THREAD();
    applicationActive_ = true;
    FacebookSession::activeSession().handleDidBecomeActive();
}

void QenvoAppDelegateBase::applicationWillTerminate() {
    VELMO_ASSERT_MAIN_THREAD();
    platform::current().preferences().synchronize();
    QXMetrics::shutdown();
    FacebookSession::activeSession().close();
}

void QenvoAppDelegateBase::applicationDidReceiveRemoteNotification(const Dictionary& userInfo) {
    VELMO_ASSERT_MAIN_THREAD();
    // Replaces all launch options with the push payload under the remote-notification key.
    launchOptions_ =
        Dictionary{{std::string(kRemoteNotificationLaunchOptionsKey), Value(userInfo)}};
}

bool QenvoAppDelegateBase::applicationOpenURL(const std::string& url) {
    VELMO_ASSERT_MAIN_THREAD();
    if (url.rfind("fb", 0) == 0)
        return FacebookSession::activeSession().handleOpenURL(url);
    return false;
}

bool QenvoAppDelegateBase::applicationOpenURL(const std::string& url,
                                              const std::string& sourceApplication) {
    VELMO_ASSERT_MAIN_THREAD();
    // Every URL sent by another application goes to the Facebook session, whatever its scheme.
    return FacebookSession::activeSession().handleAppCall(url, sourceApplication);
}

void QenvoAppDelegateBase::applicationDidRegisterForRemoteNotifications(
    const Bytes& /*deviceToken*/) {}

void QenvoAppDelegateBase::applicationDidFailToRegisterForRemoteNotifications(
    const std::string& reason) {
    // Nothing to do: the reader simply gets no pushes.
    platform::log("Remote notification registration failed: " + reason);
}

}  // namespace velmo
