#pragma once

// The mail composer: recipients, subject and body the reader may change,
// then sends, saves, cancels or fails. The backend shows it; the reader's
// choice comes back through finish(), which tells the screen that opened it
// (the delegate decides what follows and dismisses the composer).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ViewController.h"

namespace velmo {

enum class MailComposeResult { Cancelled, Saved, Sent, Failed };

// A file sent with the mail: its bytes, MIME type and file name.
struct MailAttachment {
    std::string data;
    std::string mime;
    std::string name;
};

class QenvoMailComposeViewController : public ui::ViewController {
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
};

}  // namespace velmo
