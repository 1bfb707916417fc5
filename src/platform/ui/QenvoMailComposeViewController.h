#pragma once

// The mail composer: recipients, subject and body the reader may change,
// then sends, saves, cancels or fails. The backend shows it as a form with
// "Send" and "Cancel"; sending hands the message to the system's mail
// program as a "mailto:" address (which carries text only, so attachments
// stay behind and the form says so). The reader's choice comes back through
// finish(), which tells the screen that opened it (the delegate decides
// what follows and dismisses the composer).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ButtonContent.h"
#include "platform/ui/FormContent.h"
#include "platform/ui/ViewController.h"

namespace velmo {

enum class MailComposeResult { Cancelled, Saved, Sent, Failed };

// A file sent with the mail: its bytes, MIME type and file name.
struct MailAttachment {
    std::string data;
    std::string mime;
    std::string name;
};

class QenvoMailComposeViewController : public ui::ViewController,
                                       public ui::FormContent,
                                       public ui::ButtonContent {
  public:
    std::string className() const override { return "QenvoMailComposeViewController"; }

    std::vector<std::string> toRecipients;
    std::vector<std::string> ccRecipients;
    std::vector<std::string> bccRecipients;
    std::string subject;
    std::string body;
    bool bodyIsHTML = false;
    std::vector<MailAttachment> attachments;

    // Told once how the composer ended.
    std::function<void(QenvoMailComposeViewController&, MailComposeResult)> onFinish;

    // The reader sent, saved, cancelled, or sending failed.
    void finish(MailComposeResult result);

    // The message as a "mailto:" address.
    std::string mailtoURL() const;

    // The form: "to", "subject" and "body"; "send" and "cancel".
    ui::FormState formState() const override;
    bool setFieldValue(const std::string& name, const std::string& value) override;
    std::vector<ui::ButtonInfo> buttons() const override;
    bool pressButton(const std::string& name) override;
};

}  // namespace velmo
