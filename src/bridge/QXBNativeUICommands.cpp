/*
 * Implements four native-UI commands that show a system screen and answer once the reader is done
 * with it: a dialog, a leave-the-app confirmation, the mail composer and the text composer. Each
 * execute checks its inputs and device support, builds the screen, and hands it a callback. The
 * dialog, link and mail callbacks capture a shared pointer from selfOf, so the command lives until
 * the callback answers. The text composer gets the command as a weak delegate and answers through
 * messageComposeViewController. The helpers turn repeated arguments into string lists and find a
 * screen to present from.
 */
#include "bridge/QXBNativeUICommands.h"

#include "bridge/QXBUtilities.h"
#include "platform/Platform.h"
#include "platform/ui/Alert.h"
#include "platform/ui/QenvoMailComposeViewController.h"

namespace velmo {

namespace {

constexpr const char* kLeavingMessage =
    "You are now leaving the app. This link will take you to an external page.";
constexpr const char* kMailNotConfigured =
    "Unable to send email. Please visit your iPhone / iPod Touch Settings to configure your "
    "email.";

// The strings of an argument given once or several times, in URL order.
std::vector<std::string> strings(const Value& argument) {
    std::vector<std::string> texts;
    // Entries that are not strings are dropped. A result that is not an array gives an empty list.
    const Value listed = QXBUtilities::safeArrayParameter(argument);
    if (const Array* values = listed.array())
        for (const Value& value : *values)
            if (const std::string* text = value.string())
                texts.push_back(*text);
    return texts;
}

// The hosting screen, else the front-most screen of the window.
std::shared_ptr<ui::ViewController> presenter(const QXBCommand& command) {
    // The command's own screen is preferred. The default lookup can still return null, which
    // callers check.
    if (auto screen = command.viewController())
        return screen;
    return QXBUtilities::findDefaultViewController();
}

template <class Command>
std::shared_ptr<Command> selfOf(Command& command) {
    // The command must already be owned by a shared_ptr, as shared_from_this requires. The cast
    // gives the concrete type so callbacks can call its members.
    return std::dynamic_pointer_cast<Command>(command.shared_from_this());
}

}  // namespace

// --- Dialog --------------------------------------------------------------------

void QXBNativeUICommandShowDialog::execute() {
    QXBAsynchronousCommand::execute();
    std::vector<std::string> buttons = strings(argument("buttons"));
    // With no string buttons the alert still gets one, "OK", so the reader can dismiss it.
    if (buttons.empty())
        buttons.push_back("OK");
    auto alert = std::make_shared<ui::Alert>(stringArgument("title").value_or(""),
                                             stringArgument("body").value_or(""), buttons);
    auto self = selfOf(*this);
    alert->onDismiss = [self, buttons](int index) {
        // An index outside the button list gives an empty label instead of indexing past the
        // vector. Example: index 2 with buttons {"OK"} answers "".
        std::string label =
            index >= 0 && static_cast<std::size_t>(index) < buttons.size() ? buttons[index] : "";
        self->successResponse(Value(
            Dictionary{{"pressedButtonLabel", Value(label)},
                       {"requestId", Value(self->stringArgument("requestId").value_or(""))}}));
    };
    alert->show();
}

// --- External link -------------------------------------------------------------

void QXBNativeUICommandOpenExternalLink::execute() {
    QXBAsynchronousCommand::execute();
    std::optional<std::string> url = stringArgument("url");
    if (!url || url->empty()) {
        failureResponseWithErrorCode(qxb_error::kBadParameter, "Missing param: url");
        return;
    }
    auto alert = std::make_shared<ui::Alert>("", kLeavingMessage,
                                             std::vector<std::string>{"Proceed", "Cancel"});
    auto self = selfOf(*this);
    // Index 0 is "Proceed". Any other dismissal, Cancel included, still answers success with null.
    alert->onDismiss = [self, address = *url](int index) {
        // The platform hands on only addresses a browser or handler may take.
        if (index == 0)
            platform::current().openExternalURL(address);
        self->successResponse(Value());
    };
    alert->show();
}

// --- Mail ----------------------------------------------------------------------

void QXBNativeUICommandSendEmail::execute() {
    QXBAsynchronousCommand::execute();
    // Any composer state other than Ready goes to cannotSendMail, which a subclass may override.
    if (platform::current().device().mailComposer != platform::MailComposer::Ready) {
        cannotSendMail();
        return;
    }
    auto screen = presenter(*this);
    if (!screen) {
        failureResponseWithErrorCode(qxb_error::kGeneral, "Couldn't find root view controller.");
        return;
    }
    auto composer = std::make_shared<QenvoMailComposeViewController>();
    composer->subject = stringArgument("subject").value_or("");
    // Only a single to address is taken. With no to argument the recipient list stays empty.
    if (auto to = stringArgument("to"))
        composer->toRecipients = {*to};
    composer->body = stringArgument("body").value_or("");
    // The body is always marked as HTML, whatever the page sent.
    composer->bodyIsHTML = true;
    if (platform::current().device().isTablet())
        composer->modalPresentationStyle = ui::ModalPresentationStyle::FormSheet;
    auto self = selfOf(*this);
    composer->onFinish = [self](QenvoMailComposeViewController& finished,
                                MailComposeResult result) {
        // The composer is dismissed before the answer. Only Failed counts as a failure, so a
        // cancelled or saved mail answers success.
        finished.dismissViewController(true);
        if (result == MailComposeResult::Failed)
            self->failureResponseWithErrorCode(qxb_error::kGeneral,
                                               "Unable to send email. Please try again.");
        else
            self->successResponse(Value());
    };
    screen->presentViewController(composer, true);
}

void QXBNativeUICommandSendEmail::cannotSendMail() {
    failureResponseWithErrorCode(qxb_error::kCannotSend, kMailNotConfigured);
}

// --- Text message --------------------------------------------------------------

void QXBNativeUICommandSendSMS::execute() {
    QXBAsynchronousCommand::execute();
    if (platform::current().device().textComposer != platform::TextComposer::Ready) {
        failureResponseWithErrorCode(qxb_error::kCannotSend, "Feature not supported");
        return;
    }
    auto screen = presenter(*this);
    if (!screen) {
        failureResponseWithErrorCode(qxb_error::kGeneral, "Couldn't find root view controller.");
        return;
    }
    std::weak_ptr<QXBMessageComposeDelegate> delegate = selfOf(*this);
    // The composer holds the command only through this weak pointer. The answer arrives later in
    // messageComposeViewController.
    QXBUtilities::showMessageComposerWithRecipients(
        strings(argument("recipients")), stringArgument("body").value_or(""), screen, delegate);
}

void QXBNativeUICommandSendSMS::messageComposeViewController(
    QXBMessageComposeViewController& controller, QXBMessageComposeResult result) {
    // keep pins the command while the controller is dismissed and the answer is sent.
    auto keep = shared_from_this();
    controller.dismissViewController(true);
    // Cancelled maps to the aborted code here, whereas the mail composer answers success when the
    // reader cancels.
    switch (result) {
        case QXBMessageComposeResult::Cancelled:
            failureResponseWithErrorCode(qxb_error::kAborted, "User cancelled");
            break;
        case QXBMessageComposeResult::Sent:
            successResponse(Value());
            break;
        case QXBMessageComposeResult::Failed:
            failureResponseWithErrorCode(qxb_error::kGeneral, "Failed");
            break;
    }
}

}  // namespace velmo
