#pragma once

// One "mail this story to me" action: asks for the reader's own address
// first when none is stored, then fills the platform's mail composer with
// the address as the only recipient, the subject, the HTML body and the
// attachments. A platform without a composer (the desktop) gets a
// "mailto:" address for its mail handler instead, every field encoded. The
// manager keeps itself alive until the action has ended. Main run loop only.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ViewController.h"
#include "sharing/EmailMeSettingsViewController.h"
#include "platform/ui/QenvoMailComposeViewController.h"

namespace velmo {

class EmailMeManager : public EmailMeSettingsDelegate,
                       public std::enable_shared_from_this<EmailMeManager> {
  public:
    static constexpr const char* kNoComposerMessage =
        "You must update your iPhone OS to 3.0 to use this feature.";
    static constexpr const char* kCannotSendMessage =
        "Unable to send email. Please visit your iPhone / iPod Touch Settings to configure "
        "your email.";
    static constexpr const char* kSendFailedMessage = "Unable to send email. Please try again.";

    explicit EmailMeManager(std::weak_ptr<ui::ViewController> viewController);

    void setSubject(std::string subject) { subject_ = std::move(subject); }
    void setBody(std::string html) { body_ = std::move(html); }
    void setAttachments(std::vector<MailAttachment> attachments) {
        attachments_ = std::move(attachments);
    }
    void sendEmail();

    bool isActive() const { return self_ != nullptr; }

    // "mailto:<address>?subject=<subject>&body=<body>", each field
    // parameter-encoded (the address keeps its "@" and dots).
    static std::string mailtoURL(const std::string& address, const std::string& subject,
                                 const std::string& body);

    void emailMeSettingsUserDidSave(EmailMeSettingsViewController& screen) override;
    void emailMeSettingsUserDidCancel(EmailMeSettingsViewController& screen) override;

  private:
    void compose();
    void composerFinished(QenvoMailComposeViewController& composer, MailComposeResult result);
    void dismissSettings();
    void end();

    std::weak_ptr<ui::ViewController> viewController_;
    std::string subject_;
    std::string body_;
    std::vector<MailAttachment> attachments_;
    std::weak_ptr<ui::ViewController> settingsScreen_;
    std::shared_ptr<EmailMeManager> self_;
};

}  // namespace velmo
