/*
 * Sends an email to the user's own saved address. sendEmail either composes at once or first shows
 * the settings screen to get an address. compose then uses the system composer, opens a mailto
 * link or shows an alert, depending on the device's composer state. self_ keeps the manager alive
 * from sendEmail through the settings and composer callbacks, which reach it through a delegate
 * pointer and a weak pointer. Each path that finishes calls end, which releases that reference.
 */
#include "sharing/EmailMeManager.h"

#include "platform/MainThread.h"
#include "platform/Platform.h"
#include "platform/ui/Alert.h"
#include "platform/ui/NavigationController.h"
#include "qxkernel/Utility/QXUtility.h"
#include "sharing/EmailMeUserDefaults.h"
#include "sharing/ScreenDismissal.h"

namespace velmo {

EmailMeManager::EmailMeManager(std::weak_ptr<ui::ViewController> viewController)
    : viewController_(std::move(viewController)) {}

std::string EmailMeManager::mailtoURL(const std::string& address, const std::string& subject,
                                      const std::string& body) {
    // Encoded field by field, so a "&bcc=" in a title stays part of the subject.
    std::string to = QXUtility::stringByURLEncodingStringParameter(address);
    // The address keeps its "@" and dots readable for the mail handler.
    for (const auto& [escaped, plain] : {std::pair{"%40", "@"}, std::pair{"%2E", "."}}) {
        for (std::size_t at = to.find(escaped); at != std::string::npos;
             at = to.find(escaped, at + 1))
            to.replace(at, 3, plain);
    }
    // Only the address is unescaped; subject and body stay fully encoded, so their "&" and "="
    // cannot start new fields.
    return "mailto:" + to + "?subject=" + QXUtility::stringByURLEncodingStringParameter(subject) +
           "&body=" + QXUtility::stringByURLEncodingStringParameter(body);
}

void EmailMeManager::sendEmail() {
    // Presents screens and alerts, so it must run on the main thread.
    VELMO_ASSERT_MAIN_THREAD();
    auto screen = viewController_.lock();
    // Without a live screen, nothing is shown and self_ is never taken.
    if (!screen)
        return;
    // The manager keeps itself alive until end, since callers may drop it while screens are up.
    self_ = shared_from_this();
    if (!EmailMeUserDefaults::emailMeAddress().empty()) {
        compose();
        return;
    }
    auto settings = EmailMeSettingsViewController::make();
    // If no settings screen can be made, the run ends without sending.
    if (!settings) {
        end();
        return;
    }
    settings->setDelegate(std::static_pointer_cast<EmailMeSettingsDelegate>(shared_from_this()));
    settingsScreen_ = settings;
    screen->presentViewController(stackWith(settings), true);
}

void EmailMeManager::emailMeSettingsUserDidSave(EmailMeSettingsViewController&) {
    compose();
}

void EmailMeManager::emailMeSettingsUserDidCancel(EmailMeSettingsViewController&) {
    settingsScreen_.reset();
    end();
}

void EmailMeManager::compose() {
    const std::string address = EmailMeUserDefaults::emailMeAddress();
    switch (platform::current().device().mailComposer) {
        case platform::MailComposer::Unavailable:
            // A mailto link cannot carry attachments, so the user gets an alert instead of a mail
            // without them.
            if (!attachments_.empty()) {
                ui::showOkAlert("", kNoComposerMessage);
            } else {
                // The settings screen is closed before the app hands off to the external mail
                // handler.
                dismissSettings();
                platform::current().openExternalURL(mailtoURL(address, subject_, body_));
            }
            end();
            return;
        case platform::MailComposer::NotConfigured:
            ui::showOkAlert("", kCannotSendMessage);
            dismissSettings();
            end();
            return;
        case platform::MailComposer::Ready:
            break;
    }
    // The composer goes over the settings screen's navigation stack while it is up, otherwise over
    // the original screen.
    auto over = settingsScreen_.lock();
    if (over && over->navigationController())
        over = over->navigationController();
    if (!over)
        over = viewController_.lock();
    if (!over) {
        end();
        return;
    }
    auto composer = std::make_shared<QenvoMailComposeViewController>();
    composer->toRecipients = {address};
    composer->subject = subject_;
    composer->body = body_;
    composer->bodyIsHTML = true;
    composer->attachments = attachments_;
    if (platform::current().device().isTablet())
        composer->modalPresentationStyle = ui::ModalPresentationStyle::FormSheet;
    // Captured weakly, so a composer finishing after the manager is gone calls nothing.
    std::weak_ptr<EmailMeManager> weak = shared_from_this();
    composer->onFinish = [weak](QenvoMailComposeViewController& finished,
                                MailComposeResult result) {
        if (auto manager = weak.lock())
            manager->composerFinished(finished, result);
    };
    over->presentViewController(composer, true);
}

void EmailMeManager::composerFinished(QenvoMailComposeViewController& composer,
                                      MailComposeResult result) {
    // The composer is dismissed first, then any settings screen beneath it.
    composer.dismissViewController(true);
    dismissSettings();
    if (result == MailComposeResult::Failed)
        ui::showOkAlert("", kSendFailedMessage);
    end();
}

void EmailMeManager::dismissSettings() {
    if (auto settings = settingsScreen_.lock())
        dismissWithItsStack(*settings);
    settingsScreen_.reset();
}

void EmailMeManager::end() {
    // The last reference is moved into a closure posted to the main loop. The manager is then
    // released after the current call returns, not inside one of its own methods.
    auto last = std::move(self_);
    platform::mainLoop().post([last] {});
}

}  // namespace velmo
