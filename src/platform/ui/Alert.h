#pragma once

// Alerts and action sheets: a title, a message and buttons. Pressing a button
// (or dismissing from code) calls onDismiss with the button index once.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmo::ui {

class Alert : public std::enable_shared_from_this<Alert> {
  public:
    enum class Style { Alert, ActionSheet };

    Alert(std::string title, std::string message, std::vector<std::string> buttons,
          Style style = Style::Alert);

    std::string title;
    std::string message;
    std::vector<std::string> buttons;
    Style style;
    std::optional<int> cancelButtonIndex;
    // A tag the owner can use to tell its alerts apart.
    int tag = 0;
    std::function<void(int buttonIndex)> onDismiss;

    // Puts the alert on screen through the backend.
    void show();
    // Takes it off screen as if the button had been pressed.
    void dismiss(int buttonIndex);
    bool isVisible() const { return visible_; }

    // Index of a button by caption, none when absent.
    std::optional<int> indexOf(const std::string& caption) const;

  private:
    bool visible_ = false;
};

// Convenience: an alert with one "OK" button.
std::shared_ptr<Alert> showOkAlert(const std::string& title, const std::string& message,
                                   std::function<void()> onOk = {});

}  // namespace velmo::ui
