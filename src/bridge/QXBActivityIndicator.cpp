/*
 * Creates the wait overlay for a screen and lays its parts out over the device's oriented screen
 * size. It asks that screen to redraw both when the overlay is made and when it is destroyed.
 */
#include "bridge/QXBActivityIndicator.h"

#include "bridge/QXBUtilities.h"
#include "platform/Platform.h"
#include "platform/ui/ViewController.h"

namespace velmo {

std::shared_ptr<QXBActivityIndicator> QXBActivityIndicator::create(
    std::optional<std::string> label, std::shared_ptr<ui::ViewController> onView,
    std::optional<CancelButton> cancelButton) {
    // The default screen is looked up only while the window is visible. Without a screen, no
    // indicator is made and null is returned.
    if (!onView && platform::current().window().isVisible())
        onView = QXBUtilities::findDefaultViewController();
    if (!onView)
        return nullptr;
    std::shared_ptr<QXBActivityIndicator> indicator(
        new QXBActivityIndicator(std::move(label), onView, std::move(cancelButton)));
    onView->setNeedsDisplay();
    return indicator;
}

QXBActivityIndicator::QXBActivityIndicator(std::optional<std::string> label,
                                           std::shared_ptr<ui::ViewController> screen,
                                           std::optional<CancelButton> cancelButton)
    : label_(std::move(label)), screen_(screen), cancelButton_(std::move(cancelButton)) {}

QXBActivityIndicator::~QXBActivityIndicator() {
    // Released: the overlay leaves the screen it covered.
    if (auto screen = screen_.lock())
        screen->setNeedsDisplay();
}

QXBActivityIndicator::Layout QXBActivityIndicator::layout() const {
    const platform::Size screen = platform::current().device().orientedScreenSize();
    const double width = screen.width;
    const double height = screen.height;

    Layout layout;
    layout.overlay = {0, 0, width, height};
    // Example on a 320 × 480 screen: the spinner sits at (140, 220), the label at y 184 and the
    // cancel button at (110, 290).
    layout.spinner = {(width - kSpinnerSize) / 2, (height - kSpinnerSize) / 2, kSpinnerSize,
                      kSpinnerSize};
    if (label_)
        layout.label = ui::Rect{0, layout.spinner.y - kLabelRise, width, kLabelHeight};
    if (cancelButton_) {
        layout.cancelButton =
            ui::Rect{(width - kButtonWidth) / 2, layout.spinner.y + kSpinnerSize + kButtonGap,
                     kButtonWidth, kButtonHeight};
    }
    return layout;
}

void QXBActivityIndicator::pressCancel() {
    // A cancel button without an action does nothing.
    if (cancelButton_ && cancelButton_->action)
        cancelButton_->action();
}

}  // namespace velmo
