#pragma once

// The Facebook settings screen: log in (with the read permissions "email"
// and "user_likes") or out, and whom the reader is logged in as. A failed
// login is an alert; a cancelled or refused one changes nothing. Where the
// reader adds accounts in the application (the desktop) and the device has
// none, a form takes the account's name and access token first (kept in
// the platform's credential store). Main run loop only.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ButtonContent.h"
#include "platform/ui/FormContent.h"
#include "platform/ui/ViewController.h"
#include "sharing/ClassWideScreenSettings.h"

namespace velmo {

class FacebookSettingsViewController
    : public ui::ViewController,
      public ui::ButtonContent,
      public ui::FormContent,
      public ClassWideScreenSettings<FacebookSettingsViewController> {
  public:
    static constexpr const char* kClassName = "FacebookSettingsViewController";
    static constexpr const char* kLoginButton = "login";
    static constexpr const char* kLogoutButton = "logout";
    static constexpr const char* kCloseButton = "close";
    static constexpr const char* kAddButton = "add";

    FacebookSettingsViewController();
    std::string className() const override { return kClassName; }

    // A new screen of the class set with setScreenClassName.
    static std::shared_ptr<ui::ViewController> make();

    void viewDidAppear(bool animated) override;

    std::vector<ui::ButtonInfo> buttons() const override;
    bool pressButton(const std::string& name) override;
    ui::FormState formState() const override;
    bool setFieldValue(const std::string& name, const std::string& value) override;

  private:
    void logIn();
    // The device has no account yet and the reader may add one here.
    bool asksForAccount() const;

    std::string name_, token_;
};

}  // namespace velmo
