/*
 * Turns screen events into text: a name for each event kind, and a one-line description built from
 * only the fields that are set.
 */
#include "platform/ui/ScreenEvent.h"

namespace velmo::ui {

const char* toString(ScreenEvent::Kind kind) {
    switch (kind) {
        case ScreenEvent::Kind::WindowShown:
            return "WindowShown";
        case ScreenEvent::Kind::RootChanged:
            return "RootChanged";
        case ScreenEvent::Kind::Pushed:
            return "Pushed";
        case ScreenEvent::Kind::Popped:
            return "Popped";
        case ScreenEvent::Kind::StackReplaced:
            return "StackReplaced";
        case ScreenEvent::Kind::NavigationBarChanged:
            return "NavigationBarChanged";
        case ScreenEvent::Kind::Presented:
            return "Presented";
        case ScreenEvent::Kind::Dismissed:
            return "Dismissed";
        case ScreenEvent::Kind::AlertShown:
            return "AlertShown";
        case ScreenEvent::Kind::AlertDismissed:
            return "AlertDismissed";
        case ScreenEvent::Kind::ContentChanged:
            return "ContentChanged";
    }
    // Reached only for a value outside the listed kinds, such as an integer cast to Kind.
    return "?";
}

// Empty fields are left out, and `stack` and `animated` never appear. For example, AlertDismissed
// with title "Delete?", buttons {"OK","Cancel"} and buttonIndex 1 gives `AlertDismissed "Delete?"
// [OK|Cancel] button 1`.
std::string ScreenEvent::describe() const {
    std::string line = toString(kind);
    if (!container.empty())
        line += " " + container + " >";
    if (!screen.empty())
        line += " " + screen;
    if (!title.empty())
        line += " \"" + title + "\"";
    if (!message.empty())
        line += " \"" + message + "\"";
    if (!buttons.empty()) {
        line += " [";
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            // A bar goes before every caption but the first.
            if (i)
                line += "|";
            line += buttons[i];
        }
        line += "]";
    }
    if (buttonIndex >= 0)
        line += " button " + std::to_string(buttonIndex);
    return line;
}

}  // namespace velmo::ui
