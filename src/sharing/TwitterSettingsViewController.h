#pragma once

// The Twitter settings screen: whether the reader can share to Twitter from
// the application. Three states: no account on the device (a text saying
// where to add one), accounts without access for the application (a text
// and "Grant Access", which asks the platform; a refusal is an alert), and
// access granted (the account's name). The state is read again each time
// the screen appears and when the application comes back to the
// foreground. Where the reader adds accounts in the application (the
// desktop), the no-account state is a form: the account's name, access
// token and token secret, kept in the platform's credential store.
// Main run loop only.

#include <memory>
#include <string>
#include <vector>

#include "platform/NotificationCenter.h"
#include "platform/ui/ButtonContent.h"
#include "platform/ui/FormContent.h"
#include "platform/ui/ViewController.h"
#include "sharing/ClassWideScreenSettings.h"

namespace velmo {

class TwitterSettingsViewController
    : public ui::ViewController,
      public ui::ButtonContent,
      public ui::FormContent,
      public ClassWideScreenSettings<TwitterSettingsViewController> {
  public:
    static constexpr const char* kClassName = "TwitterSettingsViewController";
    static constexpr const char* kGrantButton = "grant";
    static constexpr const char* kCloseButton = "close";
    static constexpr const char* kAddButton = "add";
    static constexpr const char* kNoAccountText =
        "Twitter allows you to share articles to your followers on Twitter. Visit System "
        "Settings to create an account or to login into Twitter.";
    static constexpr const char* kGrantText =
        "Would you like to grant access to your Twitter account for this app so that you can "
        "share from this app?";

    enum class State { NoAccount, NeedsAccess, LoggedIn };

    TwitterSettingsViewController();
    std::string className() const override { return kClassName; }

    // A new screen of the class set with setScreenClassName (this class
    // unless a product registered another).
    static std::shared_ptr<ui::ViewController> make();

    State state() const { return state_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    std::vector<ui::ButtonInfo> buttons() const override;
    bool pressButton(const std::string& name) override;
    ui::FormState formState() const override;
    bool setFieldValue(const std::string& name, const std::string& value) override;

  protected:
    // Whether the device has an account to share with.
    virtual bool deviceHasAccount() const;
    void refresh();

  private:
    void grantAccess();
    bool addsAccountHere() const;
    void addAccount();

    State state_ = State::NoAccount;
    std::string username_, token_, tokenSecret_;
    platform::ObserverRegistration foregroundObserver_;
};

}  // namespace velmo
