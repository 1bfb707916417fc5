#pragma once

// The screen that asks for the reader's own mail address (mail to me). Save
// is offered only while the field holds an address other than the stored
// one; a text that is not a mail address is refused with an alert before
// anything is stored. Tells its delegate when it saved or was closed.
// Main run loop only.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ButtonContent.h"
#include "platform/ui/FormContent.h"
#include "platform/ui/ViewController.h"
#include "sharing/ClassWideScreenSettings.h"

namespace velmo {

class EmailMeSettingsViewController;

class EmailMeSettingsDelegate {
  public:
    virtual ~EmailMeSettingsDelegate() = default;
    virtual void emailMeSettingsUserDidSave(EmailMeSettingsViewController& screen) = 0;
    virtual void emailMeSettingsUserDidCancel(EmailMeSettingsViewController& screen) = 0;
};

class EmailMeSettingsViewController
    : public ui::ViewController,
      public ui::ButtonContent,
      public ui::FormContent,
      public ClassWideScreenSettings<EmailMeSettingsViewController> {
  public:
    static constexpr const char* kClassName = "EmailMeSettingsViewController";
    static constexpr const char* kAddressField = "address";
    static constexpr const char* kSaveButton = "save";
    static constexpr const char* kCloseButton = "close";
    static constexpr const char* kInvalidAddressMessage =
        "The specified email address is invalid. Please try again.";

    EmailMeSettingsViewController();
    std::string className() const override { return kClassName; }

    // Whether the text is a mail address the screen accepts.
    static bool isValidAddress(const std::string& text);

    // A new screen of the class set with setScreenClassName.
    static std::shared_ptr<EmailMeSettingsViewController> make();

    void setDelegate(std::weak_ptr<EmailMeSettingsDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    std::vector<ui::ButtonInfo> buttons() const override;
    bool pressButton(const std::string& name) override;
    ui::FormState formState() const override;
    bool setFieldValue(const std::string& name, const std::string& value) override;

  private:
    bool saveShown() const;
    void save();

    std::weak_ptr<EmailMeSettingsDelegate> delegate_;
    std::string address_;
};

}  // namespace velmo
