#pragma once

// A full-size overlay telling the reader to wait: a black layer at half
// opacity, a white large spinner (40 × 40 points) in the middle, an optional
// label above it and an optional cancel button below it. It covers the
// screen it is put on (by default the window's front-most screen) for as long
// as it lives, and tells that screen's backend when it comes and goes.
// Without a screen to cover it is not created. Main run loop only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/View.h"

namespace velmo {

namespace ui {
class ViewController;
}

class QXBActivityIndicator {
  public:
    struct CancelButton {
        std::string title = "Cancel";
        std::function<void()> action;
    };

    // Where each part sits, in points of the covered area.
    struct Layout {
        ui::Rect overlay;
        ui::Rect spinner;
        std::optional<ui::Rect> label;         // 30 points high, its top 36 above the spinner's
        std::optional<ui::Rect> cancelButton;  // its top 30 below the spinner's bottom
    };

    // initWithLabel: / initWithLabel:onView: / initWithLabel:onView:cancelButton:
    // None when there is no screen to cover (no screen given and the window
    // is not shown or has no root).
    static std::shared_ptr<QXBActivityIndicator> create(
        std::optional<std::string> label, std::shared_ptr<ui::ViewController> onView = {},
        std::optional<CancelButton> cancelButton = {});
    ~QXBActivityIndicator();
    QXBActivityIndicator(const QXBActivityIndicator&) = delete;
    QXBActivityIndicator& operator=(const QXBActivityIndicator&) = delete;

    const std::optional<std::string>& label() const { return label_; }
    bool hasCancelButton() const { return cancelButton_.has_value(); }
    std::shared_ptr<ui::ViewController> coveredScreen() const { return screen_.lock(); }
    // The parts laid out over the covered area (the device's screen).
    Layout layout() const;

    // The reader pressed the cancel button.
    void pressCancel();

    static constexpr double kSpinnerSize = 40;
    static constexpr double kLabelHeight = 30;
    static constexpr double kLabelRise = 36;
    static constexpr double kButtonGap = 30;
    static constexpr double kButtonWidth = 100;
    static constexpr double kButtonHeight = 37;
    static constexpr double kLabelFontSize = 16;
    static constexpr double kOverlayOpacity = 0.5;

  private:
    QXBActivityIndicator(std::optional<std::string> label,
                         std::shared_ptr<ui::ViewController> screen,
                         std::optional<CancelButton> cancelButton);

    std::optional<std::string> label_;
    std::weak_ptr<ui::ViewController> screen_;
    std::optional<CancelButton> cancelButton_;
};

}  // namespace velmo
