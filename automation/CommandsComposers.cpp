// The reader finishing what a page opened over the application: the mail
// and text-message composers, the calendar's event editor, the image picker
// and the wallet's add-pass screen.

#include "CommandTable.h"
#include "Runner.h"
#include "bridge/QXBMessageComposeViewController.h"
#include "platform/Calendar.h"
#include "platform/Files.h"
#include "platform/ui/AddPassesViewController.h"
#include "platform/ui/EventEditViewController.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/QenvoMailComposeViewController.h"

namespace velmo::runner {
namespace {

// Converts the strings to string Values in order; an empty vector gives an empty array.
Array texts(const std::vector<std::string>& values) {
    Array out;
    for (const std::string& value : values)
        out.emplace_back(value);
    return out;
}

// {"do":"composer","result":"sent"|"saved"|"cancelled"|"failed"}: the
// front-most composer ends so; done reports what it held.
CommandResult composer(Runner& runner, const Dictionary& request) {
    // The result word is checked before the screen, so a missing result fails even when no
    // composer is shown.
    const std::string* result = request.get("result").string();
    if (!result)
        return CommandResult::fail("\"result\" must be sent, saved, cancelled or failed");
    // The front screen's type decides which table of words applies: mail accepts "saved", text
    // messages do not, so {"result":"saved"} on a text composer fails.
    auto screen = runner.screens().frontScreen();
    if (auto mail = std::dynamic_pointer_cast<QenvoMailComposeViewController>(screen)) {
        static const std::pair<const char*, MailComposeResult> kResults[] = {
            {"sent", MailComposeResult::Sent},
            {"saved", MailComposeResult::Saved},
            {"cancelled", MailComposeResult::Cancelled},
            {"failed", MailComposeResult::Failed}};
        for (const auto& [name, value] : kResults) {
            if (*result != name)
                continue;
            // The fields are captured before finish() is called, so they report what the composer
            // held before it ended.
            Dictionary fields{{"composer", "mail"},
                              {"to", texts(mail->toRecipients)},
                              {"subject", mail->subject},
                              {"body", mail->body}};
            mail->finish(value);
            runner.runUntilIdle();
            return CommandResult::done(std::move(fields));
        }
        // This is reached only when the word matches none of the four entries.
        return CommandResult::fail("\"result\" must be sent, saved, cancelled or failed");
    }
    if (auto text = std::dynamic_pointer_cast<QXBMessageComposeViewController>(screen)) {
        static const std::pair<const char*, QXBMessageComposeResult> kResults[] = {
            {"sent", QXBMessageComposeResult::Sent},
            {"cancelled", QXBMessageComposeResult::Cancelled},
            {"failed", QXBMessageComposeResult::Failed}};
        for (const auto& [name, value] : kResults) {
            if (*result != name)
                continue;
            Dictionary fields{{"composer", "text"},
                              {"recipients", texts(text->recipients)},
                              {"body", text->body}};
            text->finish(value);
            runner.runUntilIdle();
            return CommandResult::done(std::move(fields));
        }
        return CommandResult::fail("\"result\" must be sent, cancelled or failed");
    }
    // Neither a mail nor a text-message composer is at the front.
    return CommandResult::fail("no composer is on screen");
}

// {"do":"event-editor","action":"saved"|"cancelled"|"deleted"}: the event
// editor on screen ends so; done reports the event as iCalendar text.
CommandResult eventEditor(Runner& runner, const Dictionary& request) {
    // The action is read before the editor check, but a bad action fails only after it, so with no
    // editor on screen the error is "no event editor".
    const std::string* action = request.get("action").string();
    auto editor =
        std::dynamic_pointer_cast<ui::EventEditViewController>(runner.screens().frontScreen());
    if (!editor)
        return CommandResult::fail("no event editor is on screen");
    ui::EventEditAction chosen;
    // "cancelled" maps to the enum's Canceled.
    if (action && *action == "saved")
        chosen = ui::EventEditAction::Saved;
    else if (action && *action == "cancelled")
        chosen = ui::EventEditAction::Canceled;
    else if (action && *action == "deleted")
        chosen = ui::EventEditAction::Deleted;
    else
        return CommandResult::fail("\"action\" must be saved, cancelled or deleted");
    // The event text is taken before complete() is called, so it reflects the event as the editor
    // held it.
    Dictionary fields{{"iCalendar", platform::iCalendarEvent(editor->event, 0)}};
    editor->complete(chosen);
    runner.runUntilIdle();
    return CommandResult::done(std::move(fields));
}

// {"do":"calendar-access","grant":false}: what the reader answers when the
// application asks for the calendar (the first time only).
CommandResult calendarAccess(Runner& runner, const Dictionary& request) {
    const Value& grant = request.get("grant");
    if (!grant.isBool())
        return CommandResult::fail("\"grant\" must be true or false");
    // This only sets the shared calendar store's answer for when access is asked; no screen needs
    // to be shown for it.
    platform::CalendarStore::shared().setAnswerWhenAsked(grant.boolValue());
    runner.runUntilIdle();
    return CommandResult::done();
}

// {"do":"picker","file":"/path/photo.jpg"} or {"do":"picker","cancel":true}:
// the reader picks that JPEG in the image picker on screen, or cancels.
CommandResult picker(Runner& runner, const Dictionary& request) {
    auto shown =
        std::dynamic_pointer_cast<ui::ImagePickerController>(runner.screens().frontScreen());
    if (!shown)
        return CommandResult::fail("no image picker is on screen");
    // The picker's source is recorded before it is finished or cancelled.
    Dictionary fields{
        {"source", shown->source == ui::ImagePickerSource::Camera ? "camera" : "library"}};
    // When "cancel" is true, "file" is ignored.
    if (request.get("cancel").boolValue()) {
        shown->cancel();
    } else {
        const std::string* file = request.get("file").string();
        if (!file)
            return CommandResult::fail("\"file\" must name a JPEG file, or \"cancel\" be true");
        // If the file cannot be read, the command fails and the picker is left on screen
        // unfinished; the bytes are not checked to be JPEG here.
        auto bytes = platform::files::read(*file);
        if (!bytes)
            return CommandResult::fail("cannot read " + *file);
        shown->finish(std::move(*bytes));
    }
    runner.runUntilIdle();
    return CommandResult::done(std::move(fields));
}

// {"do":"pass","add":true}: the reader adds the pass on screen, or leaves it.
CommandResult pass(Runner& runner, const Dictionary& request) {
    auto shown =
        std::dynamic_pointer_cast<ui::AddPassesViewController>(runner.screens().frontScreen());
    if (!shown)
        return CommandResult::fail("no pass is offered on screen");
    // The pass identifiers are read before finish(), which receives the request's "add" flag.
    Dictionary fields{{"serialNumber", shown->pass.serialNumber},
                      {"passTypeIdentifier", shown->pass.passTypeIdentifier}};
    shown->finish(request.get("add").boolValue());
    runner.runUntilIdle();
    return CommandResult::done(std::move(fields));
}

}  // namespace

// Each of the five commands is registered under its "do" name.
void addComposerCommands(CommandTable& table) {
    table.add("composer", composer);
    table.add("event-editor", eventEditor);
    table.add("calendar-access", calendarAccess);
    table.add("picker", picker);
    table.add("pass", pass);
}

}  // namespace velmo::runner
