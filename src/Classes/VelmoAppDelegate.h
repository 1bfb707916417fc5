#pragma once

// The application's own delegate: first-run flags, the application's stored
// preferences, the main screen, the first-use screens, the offline notices
// and the push-notification entry points, on top of QenvoAppDelegateBase.

#include <memory>

#include "Classes/QenvoAppDelegateBase.h"

namespace velmo {

class VelmoViewController;

class VelmoAppDelegate : public QenvoAppDelegateBase {
  public:
    // Makes the delegate and installs it as the shared application's delegate.
    static std::shared_ptr<VelmoAppDelegate> create();
    // The shared delegate when it is a VelmoAppDelegate, none otherwise.
    static std::shared_ptr<VelmoAppDelegate> sharedVelmo();

    bool applicationDidFinishLaunching(const Dictionary& launchOptions) override;
    void applicationWillEnterForeground() override;
    void applicationDidReceiveRemoteNotification(const Dictionary& userInfo) override;
    void applicationDidRegisterForRemoteNotifications(const Bytes& deviceToken) override;
    void setNotificationsSuspended(bool suspended) override;

    std::shared_ptr<VelmoViewController> velmoViewController() const {
        return velmoViewController_;
    }
    bool canShowLoadingScreenAd() const { return canShowLoadingScreenAd_; }
    bool showAlertForPushNotification() const { return showAlertForPushNotification_; }

    void databaseUpdateHasReceivedBytes(std::int64_t received, std::int64_t expected) override;
    void databaseUpdateDidFinishWithError(const std::optional<QXError>& error) override;

  protected:
    VelmoAppDelegate() = default;

    void quickStartupStage() override;
    void preliminaryStartupStage() override;
    void finalStartupStage() override;
    std::shared_ptr<LoadingViewController> newLoadingViewController() override;
    void configureLaunchAd() override;
    void showMainScreen() override;
    void databaseDownloadComplete(const std::optional<QXError>& error) override;
    void refreshDatabaseCompletedWithError(const std::optional<QXError>& error) override;

    void ensureRootViewController();
    void finishStartup();
    void showMainScreenIfReady();

  private:
    // A push announced after the main screen is up waits this long (seconds).
    static constexpr double kHeldPushDelay = 2.0;

    void storeFirstRunFlags();
    // The screens made by class name.
    void registerScreenClasses();
    // Opens the push's story at once (the reader opened the application
    // from the notification); nothing but a log line without alert text.
    void openBreakingNewsDirectly(const Dictionary& payload);

    std::shared_ptr<VelmoViewController> velmoViewController_;
    bool canShowLoadingScreenAd_ = false;
    bool showAlertForPushNotification_ = true;
};

}  // namespace velmo
