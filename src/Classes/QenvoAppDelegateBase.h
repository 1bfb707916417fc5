#pragma once

// The application delegate's reusable base: the platform's application
// callbacks, the two databases, configuration loading, the update decision,
// the loading screen, the launch-ad hook and the hand-over to the main screen.
// It knows nothing of the news brand; the application's subclass
// (VelmoAppDelegate) fills the hooks it calls at fixed points of the start.
//
// The start is spread over three turns of the main run loop so that the
// loading screen is on screen before any database work begins.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Classes/Database/ApplicationServices.h"
#include "Classes/iTunesConnector.h"
#include "platform/NotificationCenter.h"
#include "platform/RemoteNotifications.h"
#include "platform/RunLoop.h"
#include "platform/Value.h"
#include "platform/ui/Alert.h"
#include "platform/ui/NavigationController.h"
#include "qxkernel/Database/QXDatabaseManagerError.h"

namespace velmo {

class QXDatabaseManager;
class WritableDatabaseManager;
class LoadingViewController;
class QXNavigationController;
class QenvoAdView;
class iTunesConnector;
namespace platform {
class OperationQueue;
}

class QenvoAppDelegateBase : public ApplicationServices,
                             public iTunesConnectorDelegate,
                             public platform::RemoteNotificationDelegate,
                             public std::enable_shared_from_this<QenvoAppDelegateBase> {
  public:
    QenvoAppDelegateBase();
    ~QenvoAppDelegateBase() override;
    QenvoAppDelegateBase(const QenvoAppDelegateBase&) = delete;
    QenvoAppDelegateBase& operator=(const QenvoAppDelegateBase&) = delete;

    // The shared application's delegate: set by the factory that creates it
    // (VelmoAppDelegate::create), none before; it goes with the application
    // context.
    static std::shared_ptr<QenvoAppDelegateBase> shared();
    static void setShared(std::shared_ptr<QenvoAppDelegateBase> delegate);

    // ---- Platform application callbacks (main thread) ----
    virtual bool applicationDidFinishLaunching(const Dictionary& launchOptions);
    virtual void applicationWillResignActive();
    virtual void applicationDidEnterBackground();
    virtual void applicationWillEnterForeground();
    virtual void applicationDidBecomeActive();
    virtual void applicationWillTerminate();
    void applicationDidReceiveRemoteNotification(const Dictionary& userInfo) override;
    // A URL handed to the application: "fb..." schemes go to the Facebook
    // login; anything else is not handled (false).
    virtual bool applicationOpenURL(const std::string& url);
    // A URL another application sent: every one goes to the Facebook
    // client's app-call handler.
    virtual bool applicationOpenURL(const std::string& url, const std::string& sourceApplication);
    void applicationDidRegisterForRemoteNotifications(const Bytes& deviceToken) override;
    void applicationDidFailToRegisterForRemoteNotifications(const std::string& reason) override;

    // ---- Offered to other parts ----
    // The content database, but only once the start has passed the update
    // decision; none before.
    std::shared_ptr<WritableDatabaseManager> database() const override;
    // 0 when the network is not reachable, any other value when it is.
    int internetConnectionStatus() override;
    void updateDBAfterEnteringForeground() override;
    bool databaseNeedsUpdateAfterEnteringForeground() const override {
        return databaseNeedsUpdateAfterEnteringForeground_;
    }
    bool notificationsSuspended() const override;
    void setNotificationsSuspended(bool suspended) override;
    bool applicationIsLaunching() const;
    void setApplicationIsLaunching(bool launching);
    const Dictionary& launchOptions() const override { return launchOptions_; }
    void setLaunchOptions(Dictionary options) { launchOptions_ = std::move(options); }
    void clearLaunchOptions() override { launchOptions_ = Dictionary{}; }
    // Whether the platform reports the application as active (foreground and
    // receiving events); false until the first became-active callback.
    bool isApplicationActive() const { return applicationActive_; }

    // Loading screen cancel button and forced refreshes behind the loading screen.
    virtual void updatingCancelButtonClick();
    void cancelCoreDatabaseUpdate();
    void refreshDatabase(bool useCDN = true);

    // ---- State, readable for the screens and for tests ----
    const std::string& configDatabaseName() const { return configDatabaseName_; }
    const std::string& contentDatabaseName() const { return contentDatabaseName_; }
    std::shared_ptr<QXDatabaseManager> configDatabase() const { return configDatabase_; }
    std::shared_ptr<WritableDatabaseManager> contentDatabase() const { return contentDatabase_; }
    std::shared_ptr<QXNavigationController> navigationController() const {
        return navigationController_;
    }
    std::shared_ptr<LoadingViewController> loadingViewController() const {
        return loadingViewController_;
    }
    std::shared_ptr<QenvoAdView> loadingAd() const { return loadingAd_; }
    bool loadingAdBlackViewShown() const { return loadingAdBlackViewShown_; }
    bool databaseIsUpdated() const { return databaseIsUpdated_; }
    bool refreshingDatabase() const { return refreshingDatabase_; }
    bool showMainScreenRequested() const { return showMainScreen_; }
    bool showAppLaunchAd() const { return showAppLaunchAd_; }
    bool readyToPresentAppLaunchAd() const { return readyToPresentAppLaunchAd_; }
    const std::string& reachabilityHostName() const { return reachabilityHostName_; }
    std::shared_ptr<ui::Alert> ftueNoNetworkAlert() const { return ftueNoNetworkAlert_; }
    // The remote-notification type mask last asked of the platform (0: none).
    int requestedRemoteNotificationTypes() const { return requestedRemoteNotificationTypes_; }

    // ---- Update decision ----
    // Answers true when the caller may go on without waiting for a download.
    bool updateCoreDatabase(bool force, bool useCDN = true);
    bool databaseUpdateIsNecessary() const;

    // ---- Database manager callbacks (main thread) ----
    virtual void databaseUpdateDidStart() {}
    virtual void databaseUpdateHasReceivedBytes(std::int64_t /*received*/,
                                                std::int64_t /*expected*/) {}
    void databaseUpdateCompletedToInterimDatabase(QXDatabaseManager& interim);
    // None on success.
    virtual void databaseUpdateDidFinishWithError(const std::optional<QXError>& error);

    // ---- Review prompt ----
    // Shows the prompt (the timer's end, or at once with no delay).
    void reviewPromptTimerFired();
    bool reviewPromptPending() const { return reviewPromptTimer_ != nullptr; }
    std::shared_ptr<ui::Alert> reviewPromptAlert() const { return reviewPromptAlert_; }
    const std::shared_ptr<iTunesConnector>& storeConnector() const { return iTunesConnector_; }
    // The store link of "Rate It!" could not be opened.
    void iTunesConnectorDidFailWithError(iTunesConnector& connector,
                                         const std::optional<platform::HttpError>& error) override;

    // ---- Launch ad callbacks ----
    void launchAdDidReceiveAd();
    void launchAdDidFailToReceiveAd();
    void launchAdCloseButtonPressed();

  protected:
    // Hooks, empty in the base, in the order the start calls them.
    virtual void quickStartupStage() {}
    virtual void preliminaryStartupStage() {}
    virtual void finalStartupStage() {}
    virtual void startingToRefreshDatabase() {}

    // Overridable with a base behaviour.
    virtual std::shared_ptr<LoadingViewController> newLoadingViewController();
    virtual void configureLaunchAd();
    virtual void showMainScreen();
    virtual void databaseDownloadComplete(const std::optional<QXError>& error);
    virtual void refreshDatabaseCompletedWithError(const std::optional<QXError>& error);

    // The base part of the start (after the subclass's first steps).
    void launchApplication();
    void putLoadingViewOnScreen();
    void startLaunching();
    void finishLaunching();
    void loadConfigurationDatabase(bool clobber);
    void configureCoreDatabaseManager();
    void configureReachabilityHost();
    void configureAdvertising();
    void databaseWasUpdated();
    // Imports the downloaded configuration database's content into the
    // content database on a worker thread, then calls `then` on the main loop.
    // A committed import clears the import-due flag.
    void importDownloadedContent(std::function<void()> then);
    // A downloaded configuration has replaced the working copy (or was about
    // to) and its content is not in the content database yet.
    static bool contentImportIsDue();
    // Removes what a killed run left: temporary names in the documents
    // directory at once, private temporary directories of ended runs on a
    // worker. First thing of a start, before anything writes there.
    void removeLeftoversOfEndedRuns();
    void checkForReviewPrompt();
    void dropReviewPromptTimer();
    void reviewPromptDismissed(int buttonIndex);
    void showLoadingAd();
    void cleanupAfterShowMainScreen();
    void dropLaunchAd();
    // Makes the ad the launch ad and starts its request (none: no launch ad).
    void startLaunchAd(std::shared_ptr<QenvoAdView> ad);
    void registerForRemoteNotificationTypes(int typeMask);
    // Whether the loading screen's dismissal has been asked for.
    bool loadingScreenDismissalRequested() const { return loadingScreenDismissing_; }

    // Copies the shipped database of that name into the documents directory
    // when needed (see the .cpp for the decision table).
    bool copyDataBaseToDocumentsDirectory(const std::string& name, bool clobber,
                                          bool updateAppVersion);
    static std::shared_ptr<WritableDatabaseManager> newContentDatabaseManager(
        const std::string& name);

    std::string configDatabaseName_;
    std::string contentDatabaseName_;
    std::shared_ptr<QXDatabaseManager> configDatabase_;
    std::shared_ptr<WritableDatabaseManager> contentDatabase_;
    std::shared_ptr<QXNavigationController> navigationController_;
    Dictionary launchOptions_;

    bool databaseIsUpdated_ = false;
    bool refreshingDatabase_ = false;
    bool databaseNeedsUpdateAfterEnteringForeground_ = false;
    bool showMainScreen_ = false;
    bool showAppLaunchAd_ = false;
    bool readyToPresentAppLaunchAd_ = false;
    bool applicationActive_ = false;

    std::shared_ptr<LoadingViewController> loadingViewController_;
    std::shared_ptr<QenvoAdView> loadingAd_;
    // The black cover laid over the main screen while the launch ad shows.
    bool loadingAdBlackViewShown_ = false;
    std::shared_ptr<ui::Alert> ftueNoNetworkAlert_;
    std::shared_ptr<platform::Timer> reviewPromptTimer_;
    std::shared_ptr<ui::Alert> reviewPromptAlert_;
    std::shared_ptr<iTunesConnector> iTunesConnector_;
    std::string reachabilityHostName_;
    bool networkMonitorActive_ = false;
    int requestedRemoteNotificationTypes_ = 0;

  private:
    class DatabaseDelegate;
    class LaunchAdDelegate;

    bool applicationIsLaunching_ = false;
    bool notificationsSuspended_ = false;
    bool loadingScreenDismissing_ = false;
    std::shared_ptr<DatabaseDelegate> databaseDelegate_;
    std::unique_ptr<platform::OperationQueue> housekeeping_;
    std::shared_ptr<LaunchAdDelegate> launchAdDelegate_;
};

}  // namespace velmo
