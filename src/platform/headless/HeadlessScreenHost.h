#pragma once

// The headless screen host: records every change of the screen model as an
// event and lets a test (or the headless runner) look at and act on what is
// on screen: the alerts shown, the window's navigation stack, the chain of
// presented screens, the front-most screen and its list rows.
// Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ListContent.h"
#include "platform/ui/ScreenHost.h"

namespace velmo::platform {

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

class HeadlessScreenHost : public ui::ScreenHost {
  public:
    explicit HeadlessScreenHost(ui::Window& window) : window_(window) {}

    // ui::ScreenHost
    void windowShown(ui::Window& window) override;
    void rootChanged(ui::Window& window) override;
    void pushed(ui::NavigationController& nav, ui::ViewController& screen, bool animated) override;
    void popped(ui::NavigationController& nav, ui::ViewController& screen, bool animated) override;
    void stackReplaced(ui::NavigationController& nav) override;
    void navigationBarChanged(ui::NavigationController& nav) override;
    void presented(ui::ViewController& presenter, ui::ViewController& screen,
                   bool animated) override;
    void dismissed(ui::ViewController& presenter, ui::ViewController& screen,
                   bool animated) override;
    void alertShown(ui::Alert& alert) override;
    void alertDismissed(ui::Alert& alert, int buttonIndex) override;
    void contentChanged(ui::ViewController& screen) override;

    // Events, oldest first.
    const std::vector<ScreenEvent>& events() const { return events_; }
    std::vector<ScreenEvent> eventsOfKind(ScreenEvent::Kind kind) const;
    void clearEvents() { events_.clear(); }
    // Told of every event as it is recorded (the runner streams them).
    void setEventObserver(std::function<void(const ScreenEvent&)> observer);

    // Alerts on screen, the last shown on top. The host keeps a shown alert
    // alive until it is dismissed, as the phone platform does.
    const std::vector<std::shared_ptr<ui::Alert>>& visibleAlerts() const { return alerts_; }
    std::shared_ptr<ui::Alert> currentAlert() const;
    // Presses the button with that caption on the current alert. Answers
    // false when there is no alert or no such button. The alert's onDismiss
    // runs on a later turn of the run loop.
    bool pressAlertButton(const std::string& caption);

    // The screens.
    std::shared_ptr<ui::ViewController> rootScreen() const { return window_.rootViewController(); }
    // The stack of the root when it is a navigation controller, else the root
    // alone (empty without a root).
    std::vector<std::shared_ptr<ui::ViewController>> navigationStack() const;
    // The screens presented one over the other, starting above the root.
    std::vector<std::shared_ptr<ui::ViewController>> presentedChain() const;
    // The screen the reader sees: the top of the last presented screen (or
    // of the root), going down navigation stacks.
    std::shared_ptr<ui::ViewController> frontScreen() const;
    // Class names, for short assertions.
    std::vector<std::string> navigationStackNames() const;
    std::vector<std::string> presentedChainNames() const;

    // The list of the front-most screen (or of its first child that has
    // one); null when it shows none.
    ui::ListContent* frontList() const;
    // Every row of the front list, section by section.
    std::vector<ui::RowInfo> frontRows() const;
    // Taps a row of the front list. Answers false when there is no list or
    // no such row.
    bool tapRow(int section, int row);
    bool tapRow(int row) { return tapRow(0, row); }
    // Taps the first row whose title is exactly `title`.
    bool tapRowTitled(const std::string& title);

  private:
    void record(ScreenEvent event);
    static ScreenEvent makeEvent(ScreenEvent::Kind kind, ui::ViewController* container,
                                 ui::ViewController* screen, bool animated = false);

    ui::Window& window_;
    std::vector<ScreenEvent> events_;
    std::vector<std::shared_ptr<ui::Alert>> alerts_;
    std::function<void(const ScreenEvent&)> observer_;
};

}  // namespace velmo::platform
