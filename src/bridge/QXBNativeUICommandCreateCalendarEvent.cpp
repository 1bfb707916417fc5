/*
 * Handles a page's request to create a calendar event. execute asks for calendar access only while
 * the choice is undecided, then continues in showEditor. showEditor checks the "event" argument,
 * fills an event editor through populateEvent and presents it. The editor's completion answers the
 * page with aborted, a general failure or success.
 */
#include "bridge/QXBNativeUICommandCreateCalendarEvent.h"

#include "bridge/QXBEKEventUtilities.h"
#include "bridge/QXBUtilities.h"
#include "platform/Calendar.h"
#include "platform/Json.h"
#include "platform/Platform.h"
#include "platform/ui/EventEditViewController.h"

namespace velmo {

void QXBNativeUICommandCreateCalendarEvent::execute() {
    QXBAsynchronousCommand::execute();
    auto& store = platform::CalendarStore::shared();
    if (store.authorization() != platform::CalendarAuthorization::NotDetermined) {
        showEditor();
        return;
    }
    // Whatever the reader answers, the editor follows; a refusal shows at
    // the save.
    auto self = std::static_pointer_cast<QXBNativeUICommandCreateCalendarEvent>(shared_from_this());
    store.requestAccess([self](bool) { self->showEditor(); });
}

void QXBNativeUICommandCreateCalendarEvent::showEditor() {
    // The argument is checked as present, then as JSON, then as an object; each failure answers
    // kBadParameter and stops.
    std::optional<std::string> text = stringArgument("event");
    if (!text) {
        failureResponseWithErrorCode(qxb_error::kBadParameter, "Missing event parameter.");
        return;
    }
    auto parsed = json::parse(*text);
    if (!parsed) {
        failureResponseWithErrorCode(qxb_error::kBadParameter, "Unable to parse event data.");
        return;
    }
    const Dictionary* object = parsed->dictionary();
    if (!object) {
        failureResponseWithErrorCode(qxb_error::kBadParameter, "Param event was not a dictionary");
        return;
    }
    auto presenter = QXBUtilities::findDefaultViewController();
    if (!presenter) {
        failureResponseWithErrorCode(qxb_error::kGeneral, "Couldn't find root view controller.");
        return;
    }
    auto editor = std::make_shared<ui::EventEditViewController>();
    // The main loop's current time becomes the start when the page gives none.
    QXBEKEventUtilities::populateEvent(editor->event, *object, platform::mainLoop().now());
    auto self = std::static_pointer_cast<QXBNativeUICommandCreateCalendarEvent>(shared_from_this());
    editor->onComplete = [self](ui::EventEditViewController& done, ui::EventEditAction action) {
        // The editor is dismissed before the page is answered, whatever the action.
        done.dismissViewController(true);
        switch (action) {
            case ui::EventEditAction::Canceled:
            // A deleted event was never saved, so it is answered like a cancellation.
            case ui::EventEditAction::Deleted:
                self->failureResponseWithErrorCode(qxb_error::kAborted, "User cancelled.");
                return;
            case ui::EventEditAction::Saved:
                // save returns an error text on failure, which is how a refused calendar access
                // reaches the page.
                if (auto error = platform::CalendarStore::shared().save(done.event))
                    self->failureResponseWithErrorCode(qxb_error::kGeneral, *error);
                else
                    self->successResponse(Value());
                return;
        }
    };
    presenter->presentViewController(editor, true);
}

}  // namespace velmo
