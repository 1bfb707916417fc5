#pragma once

// One change of the screen model as a screen record keeps it: what kind of
// change, which screens by class name, and the alert's texts.

#include <string>
#include <vector>

namespace velmo::ui {

struct ScreenEvent {
    enum class Kind {
        WindowShown,
        RootChanged,
        Pushed,
        Popped,
        StackReplaced,
        NavigationBarChanged,
        Presented,
        Dismissed,
        AlertShown,
        AlertDismissed,
        ContentChanged,
    };
    Kind kind = Kind::ContentChanged;
    // Class name of the window's root, the navigation controller or the
    // presenter ("" when there is none).
    std::string container;
    // Class name of the screen concerned: the one pushed, popped, presented,
    // dismissed, made root or changed ("" for alerts).
    std::string screen;
    std::string title;                 // the screen's or the alert's title
    std::string message;               // alerts
    std::vector<std::string> buttons;  // alert captions
    int buttonIndex = -1;              // AlertDismissed
    std::vector<std::string> stack;    // navigation events: class names of the stack after it
    bool animated = false;

    // One line, e.g. `Pushed UINavigationController > StoryViewer "Title"`.
    std::string describe() const;
};

const char* toString(ScreenEvent::Kind kind);

}  // namespace velmo::ui
