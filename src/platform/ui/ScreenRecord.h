#pragma once

// The record of the screen model that every backend keeps: every change the
// model reports, as an event, and what is on screen now (the alerts shown,
// the window's navigation stack, the chain of presented screens, the
// front-most screen and its list rows), with the few acts a test or the
// automation does on it (pressing an alert's button, tapping a row).
// The headless host is this record; the desktop host keeps one beside its
// window. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ButtonContent.h"
#include "platform/ui/ListContent.h"
#include "platform/ui/ScreenEvent.h"
#include "platform/ui/ScreenHost.h"

namespace velmo::ui {

class SearchContent;

class ScreenRecord : public ScreenHost {
  public:
    explicit ScreenRecord(Window& window) : window_(window) {}

    // ScreenHost: each change becomes an event.
    void windowShown(Window& window) override;
    void rootChanged(Window& window) override;
    void pushed(NavigationController& nav, ViewController& screen, bool animated) override;
    void popped(NavigationController& nav, ViewController& screen, bool animated) override;
    void stackReplaced(NavigationController& nav) override;
    void navigationBarChanged(NavigationController& nav) override;
    void presented(ViewController& presenter, ViewController& screen, bool animated) override;
    void dismissed(ViewController& presenter, ViewController& screen, bool animated) override;
    void alertShown(Alert& alert) override;
    void alertDismissed(Alert& alert, int buttonIndex) override;
    void contentChanged(ViewController& screen) override;

    // Events, oldest first.
    const std::vector<ScreenEvent>& events() const { return events_; }
    std::vector<ScreenEvent> eventsOfKind(ScreenEvent::Kind kind) const;
    void clearEvents() { events_.clear(); }
    // Told of every event as it is recorded (the runner streams them).
    void setEventObserver(std::function<void(const ScreenEvent&)> observer);

    // Alerts on screen, the last shown on top. The record keeps a shown
    // alert alive until it is dismissed, as the phone platform does.
    const std::vector<std::shared_ptr<Alert>>& visibleAlerts() const { return alerts_; }
    std::shared_ptr<Alert> currentAlert() const;
    // Presses the button with that caption on the current alert. Answers
    // false when there is no alert or no such button. The alert's onDismiss
    // runs on a later turn of the run loop.
    bool pressAlertButton(const std::string& caption);

    // The screens.
    std::shared_ptr<ViewController> rootScreen() const { return window_.rootViewController(); }
    // The stack of the root when it is a navigation controller, else the root
    // alone (empty without a root).
    std::vector<std::shared_ptr<ViewController>> navigationStack() const;
    // The screens presented one over the other, starting above the root.
    std::vector<std::shared_ptr<ViewController>> presentedChain() const;
    // The screen the reader sees: the top of the last presented screen (or
    // of the root), going down navigation stacks.
    std::shared_ptr<ViewController> frontScreen() const;
    // Class names, for short assertions.
    std::vector<std::string> navigationStackNames() const;
    std::vector<std::string> presentedChainNames() const;

    // The list of the front-most screen (or of its first child that has
    // one); null when it shows none.
    ListContent* frontList() const;
    // Where the reader can search: the front screen's search (or its
    // children's), else the nearest screen of the root's navigation stack,
    // from the top, that offers one; null when none does.
    SearchContent* searchContent() const;
    // The buttons the front screen (or its first child that has some)
    // offers; null when none does.
    ButtonContent* frontButtons() const;
    // Every row of the front list, section by section.
    std::vector<RowInfo> frontRows() const;
    // Taps a row of the front list. Answers false when there is no list or
    // no such row.
    bool tapRow(int section, int row);
    bool tapRow(int row) { return tapRow(0, row); }
    // Taps the first row whose title is exactly `title`.
    bool tapRowTitled(const std::string& title);

  private:
    void record(ScreenEvent event);

    Window& window_;
    std::vector<ScreenEvent> events_;
    std::vector<std::shared_ptr<Alert>> alerts_;
    std::function<void(const ScreenEvent&)> observer_;
};

}  // namespace velmo::ui
