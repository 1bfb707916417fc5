#pragma once

// The share menus of stories: the phone menu for an item (Facebook, Twitter,
// mail, text message, each only when its service or composer is there), the
// tablet chooser (Facebook and Twitter when configured, mail always) and the
// menu a page opens with its own ready-made texts (Facebook, Twitter, mail).
// Every menu ends with "Cancel"; a choice records "<base>/<channel>" and
// hands the work to the channel's service or composer. Installed at start as
// the presenter of the three share menu classes. Main run loop only.

#include <memory>
#include <string>
#include <vector>

namespace velmo {

struct ViewerMenuRequest;
struct MailAttachment;
namespace ui {
class ViewController;
}

class ShareMenu {
  public:
    static constexpr const char* kCannotSendSMS =
        "Unable to send SMS. Please visit your device Settings to configure messaging.";
    static constexpr const char* kSMSFailed = "Unable to send text message. Please try again.";
    static constexpr const char* kCannotSendMail =
        "Unable to send email. Please visit your iPhone / iPod Touch Settings to configure your "
        "email.";
    static constexpr const char* kMailFailed = "Unable to send email. Please try again.";
    static constexpr const char* kCannotTweet =
        "Unable to send Tweet. Please visit your device Settings to configure Twitter.";

    ShareMenu() = delete;
    static void install();

    static void showItemMenu(const ViewerMenuRequest& request);
    static void showTabletChooser(const ViewerMenuRequest& request);
    static void showPageMenu(const ViewerMenuRequest& request);

    // The mail composer with the subject, HTML body and attachments; the
    // desktop's mail handler (mailto) when the platform has no composer.
    static void composeMail(const std::weak_ptr<ui::ViewController>& over,
                            const std::string& subject, const std::string& body,
                            std::vector<MailAttachment> attachments);
    // The text-message composer with the body.
    static void composeText(const std::weak_ptr<ui::ViewController>& over, const std::string& body);
};

}  // namespace velmo
