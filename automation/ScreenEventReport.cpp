/*
 * Turns each recorded change of the screen model into a runner event name and a dictionary of
 * fields. eventName gives the name for the event's kind, and describeScreenEvent picks the members
 * of the event that matter for that kind. For example, an alert carries its title, message and
 * button names, and a push carries the screen, its container, the resulting stack and whether it
 * was animated.
 */
#include "ScreenEventReport.h"

#include "NameList.h"

namespace velmo::runner {
namespace {

using Kind = ui::ScreenEvent::Kind;

// These strings are the event names that runner output shows. The "screen" return after the switch
// is reached only for a kind value that matches none of the cases.
const char* eventName(Kind kind) {
    switch (kind) {
        case Kind::WindowShown:
            return "window-shown";
        case Kind::RootChanged:
            return "root-changed";
        case Kind::Pushed:
            return "pushed";
        case Kind::Popped:
            return "popped";
        case Kind::StackReplaced:
            return "stack-replaced";
        case Kind::NavigationBarChanged:
            return "navigation-bar-changed";
        case Kind::Presented:
            return "presented";
        case Kind::Dismissed:
            return "dismissed";
        case Kind::AlertShown:
            return "alert";
        case Kind::AlertDismissed:
            return "alert-dismissed";
        case Kind::ContentChanged:
            return "content-changed";
    }
    return "screen";
}

}  // namespace

// Each kind sets only its own keys, so members that do not apply to a kind are left out of the
// fields instead of being set to null. For presented and dismissed screens the container is
// reported under the key "presenter".
std::pair<std::string, Dictionary> describeScreenEvent(const ui::ScreenEvent& event) {
    Dictionary fields;
    switch (event.kind) {
        case Kind::AlertShown:
            fields.set("title", event.title);
            fields.set("message", event.message);
            fields.set("buttons", names(event.buttons));
            break;
        case Kind::AlertDismissed:
            fields.set("title", event.title);
            fields.set("index", event.buttonIndex);
            // The bounds check lets a dismissal that names no recorded button still report "index"
            // while leaving out "button". For example, with buttons {"OK", "Cancel"}, index 1 adds
            // button "Cancel", but index -1 or 2 adds only the index.
            if (event.buttonIndex >= 0 &&
                static_cast<std::size_t>(event.buttonIndex) < event.buttons.size())
                fields.set("button", event.buttons[static_cast<std::size_t>(event.buttonIndex)]);
            break;
        case Kind::Presented:
        case Kind::Dismissed:
            fields.set("screen", event.screen);
            fields.set("presenter", event.container);
            fields.set("animated", event.animated);
            break;
        case Kind::Pushed:
        case Kind::Popped:
            fields.set("screen", event.screen);
            fields.set("container", event.container);
            fields.set("stack", names(event.stack));
            fields.set("animated", event.animated);
            break;
        case Kind::StackReplaced:
            fields.set("container", event.container);
            fields.set("stack", names(event.stack));
            break;
        case Kind::NavigationBarChanged:
            fields.set("container", event.container);
            break;
        case Kind::WindowShown:
        case Kind::RootChanged:
            fields.set("screen", event.screen);
            break;
        case Kind::ContentChanged:
            fields.set("screen", event.screen);
            // An empty title is left out, so a content change without a title carries only the
            // screen.
            if (!event.title.empty())
                fields.set("title", event.title);
            break;
    }
    return {eventName(event.kind), std::move(fields)};
}

}  // namespace velmo::runner
