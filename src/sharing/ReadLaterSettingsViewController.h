#pragma once

// The log-in screen of a read-later service (Instapaper, Pocket): user name
// and password fields with a log-in button, or, once logged in, the stored
// user name with a log-out button. Log-in checks the typed account with the
// service first and stores it only when the service accepts it. The screen
// tells its delegate when the reader logged in (after the success alert has
// gone), logged out, or closed it. Main run loop only.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Alert.h"
#include "platform/ui/ButtonContent.h"
#include "platform/ui/FormContent.h"
#include "platform/ui/ViewController.h"
#include "sharing/ReadLaterService.h"

namespace velmo {

class ReadLaterSettingsViewController;

class ReadLaterSettingsDelegate {
  public:
    virtual ~ReadLaterSettingsDelegate() = default;
    virtual void settingsUserDidLogin(ReadLaterSettingsViewController& screen) = 0;
    virtual void settingsUserDidLogout(ReadLaterSettingsViewController& /*screen*/) {}
    virtual void settingsUserDidCancel(ReadLaterSettingsViewController& screen) = 0;
};

class ReadLaterSettingsViewController : public ui::ViewController,
                                        public ui::ButtonContent,
                                        public ui::FormContent {
  public:
    // Names of the fields and buttons (automation presses them by name).
    static constexpr const char* kUsernameField = "username";
    static constexpr const char* kPasswordField = "password";
    static constexpr const char* kLoginButton = "login";
    static constexpr const char* kLogoutButton = "logout";
    static constexpr const char* kCloseButton = "close";

    explicit ReadLaterSettingsViewController(std::unique_ptr<ReadLaterService> service);

    const ReadLaterService& service() const { return *service_; }
    void setDelegate(std::weak_ptr<ReadLaterSettingsDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    bool showsLoggedIn() const { return loggedInView_; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // ui::ButtonContent
    std::vector<ui::ButtonInfo> buttons() const override;
    bool pressButton(const std::string& name) override;
    // ui::FormContent
    ui::FormState formState() const override;
    bool setFieldValue(const std::string& name, const std::string& value) override;
    void fieldReturned(const std::string& name) override;

  protected:
    // The class-wide prefix of the screen's metric paths.
    virtual std::string metricsBasePath() const = 0;
    // Closes the screen and gives the cancel answer (the Close button; a
    // product screen may call it from a back button of its own).
    void close();

  private:
    bool loginEnabled() const;
    void login();
    void checkFinished(const readlater::Account& typed, bool succeeded);
    void logout();
    void record(const std::string& path) const;
    std::shared_ptr<ReadLaterSettingsDelegate> delegate() const { return delegate_.lock(); }

    std::unique_ptr<ReadLaterService> service_;
    std::weak_ptr<ReadLaterSettingsDelegate> delegate_;
    std::string username_;
    std::string password_;
    std::string focused_;
    bool loggedInView_ = false;
    bool checking_ = false;
};

}  // namespace velmo
