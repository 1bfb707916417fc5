#pragma once

// The settings list: one row per configured service or page, in a fixed
// order, each present only when the configuration has a section of its
// name. A row shows the picture "settings_<stem>_rest.png" (pressed:
// "_press"), where a service's stem says whether the reader is signed in.
// Tapping a row opens the service's settings screen (made by its class
// name), an about page (made by the class-wide about page class from the
// section), or the feedback mail; rows the list does not know go to
// launchCustomItem. The application's subclass adds its own rows.
// Main run loop only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/NotificationCenter.h"
#include "platform/Value.h"
#include "platform/ui/ButtonContent.h"
#include "platform/ui/ListContent.h"
#include "platform/ui/ViewController.h"
#include "sharing/EmailMeSettingsViewController.h"
#include "sharing/ReadLaterSettingsViewController.h"

namespace velmo {

class QenvoMailComposeViewController;
enum class MailComposeResult;

namespace ui {
class NavigationController;
}

namespace settings_rows {
inline constexpr const char* kType = "Type";
inline constexpr const char* kImageName = "ImageName";
inline constexpr const char* kFacebook = "Facebook";
inline constexpr const char* kTwitter = "Twitter";
inline constexpr const char* kEmailToMe = "EmailToMe";
inline constexpr const char* kInstapaper = "Instapaper";
inline constexpr const char* kPocket = "Pocket";
inline constexpr const char* kAboutPartner = "AboutPartner";
inline constexpr const char* kAboutQenvo = "AboutQenvo";
inline constexpr const char* kSendFeedback = "SendFeedback";
}  // namespace settings_rows

class SettingsViewController : public ui::ViewController,
                               public ui::ListContent,
                               public ui::ButtonContent,
                               public EmailMeSettingsDelegate,
                               public ReadLaterSettingsDelegate {
  public:
    static constexpr const char* kClassName = "SettingsViewController";
    static constexpr const char* kMetricPath = "/Settings";
    static constexpr const char* kFeedbackMetricPath = "/Settings/SendFeedback";
    static constexpr const char* kCannotSendMail =
        "Unable to send email. Please visit your iPhone / iPod Touch Settings to configure "
        "your email.";
    static constexpr const char* kMailFailed = "Unable to send email. Please try again.";
    static constexpr const char* kMisconfiguredAbout =
        "Misconfigured about section, missing content item key";
    static constexpr const char* kDefaultAboutPageClass = "MWAboutPage";

    SettingsViewController();
    ~SettingsViewController() override;
    std::string className() const override { return kClassName; }

    // The rows, each with "Type" and, for the application's, "ImageName".
    std::vector<Dictionary> settingsItems;
    // Where screens are pushed and presented; none: this screen's own stack.
    std::weak_ptr<ui::NavigationController> navigationControllerToUse;

    // The class made for about pages and how each class is made from its
    // configuration section.
    static std::string webViewControllerClassName();
    static void setWebViewControllerClassName(const std::string& name);
    using AboutPageMaker = std::function<std::shared_ptr<ui::ViewController>(const Dictionary&)>;
    static void registerAboutPageClass(const std::string& name, AboutPageMaker maker);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The row height from "Settings" "CellHeight" (none: the toolkit's).
    std::optional<double> rowHeight() const { return rowHeight_; }
    // The picture stem of the row: signed-in or not for the services.
    std::string imageNameForItem(const Dictionary& item) const;
    // The row's picture ("settings_<stem>_rest.png", pressed "_press").
    static std::string restImage(const std::string& stem);
    static std::string pressImage(const std::string& stem);

    void launchTwitterSettings();
    void launchFacebookSettings();
    void launchEmailToMeSettings();
    void launchInstapaperSettings();
    void launchReadItLaterSettings();
    void launchAboutPartner();
    void launchAboutQenvo();
    void launchSendFeedback();
    // An about page for the configuration section; false, with a log line,
    // when the section has no "ContentItemKey" (the tap does nothing).
    bool launchWebViewForItem(const Dictionary& section);
    // The body's "__DEVICE_INFO__": model, system version, pixel size.
    static std::string deviceInfo();

    // ---- List and buttons ----
    int numberOfRows(int section) const override;
    ui::RowInfo rowInfo(int section, int row) const override;
    void didSelectRow(int section, int row) override;
    // A row's picture comes from the bundle (none when it has no such file).
    bool requestThumbnail(const std::string& url, ui::ThumbnailReady ready,
                          std::shared_ptr<void>& handle) override;
    ui::ListContent* listContent() override { return this; }
    std::vector<ui::ButtonInfo> buttons() const override { return {}; }
    bool pressButton(const std::string& /*name*/) override { return false; }

    // ---- Screens opened from here ----
    void emailMeSettingsUserDidSave(EmailMeSettingsViewController& screen) override;
    void emailMeSettingsUserDidCancel(EmailMeSettingsViewController& screen) override;
    void settingsUserDidLogin(ReadLaterSettingsViewController& screen) override;
    void settingsUserDidCancel(ReadLaterSettingsViewController& screen) override;
    void mailComposeFinished(QenvoMailComposeViewController& composer, MailComposeResult result);

  protected:
    // Builds the rows from the configured sections (made screens call it).
    void setup();
    // A row the base list does not know; nothing by default.
    virtual void launchCustomItem(int row);
    // What the row's title says.
    virtual std::string rowTitle(const Dictionary& item) const;
    std::shared_ptr<ui::NavigationController> navigationToUse() const;
    void pushSettingsScreen(const std::shared_ptr<ui::ViewController>& screen);

  private:
    std::optional<double> rowHeight_;
    platform::ObserverRegistration foregroundObserver_;
};

}  // namespace velmo
