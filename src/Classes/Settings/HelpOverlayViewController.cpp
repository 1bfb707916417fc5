/*
 * Steps the first-use help through kPages pages, one per tap, and ends it after the last page. The
 * page index starts at 1. Each tap advances it, and the last page swaps Next for Done. A tap past
 * the last page dismisses the help. Dismissal runs once: it records that the help was seen, pops
 * this screen and, while the colour chooser flag is still set, pushes the chooser in first-use
 * mode.
 */
#include "Classes/Settings/HelpOverlayViewController.h"

#include <memory>

#include "Classes/Settings/ColorThemeSelectionViewController.h"
#include "platform/Platform.h"
#include "platform/ui/NavigationController.h"
#include "qxkernel/Utility/PreferenceKeys.h"

namespace velmo {
namespace {

// Phones taller than this (points) have a background of their own.
constexpr double kHelpOverlayTallPhone = 480;

}  // namespace

HelpOverlayViewController::HelpOverlayViewController() {
    // The title for page 1 is set here, so it is ready before the view loads.
    showPage();
}

void HelpOverlayViewController::viewDidLoad() {
    doneButtonShown_ = false;
    showPage();
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, false);
}

void HelpOverlayViewController::viewWillAppear(bool /*animated*/) {
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, false);
}

std::string HelpOverlayViewController::getCurrentImage() const {
    return "ftueoverlay_" + std::to_string(currentImageIndex_) + "_top.png";
}

std::string HelpOverlayViewController::backgroundImage() const {
    const auto& device = platform::current().device();
    // Tablets always take the standard picture; only phones taller than 480 points get the tall
    // one.
    if (!device.isTablet() && device.screenSize.height > kHelpOverlayTallPhone)
        return "ftueoverlay_listview-568h.png";
    return "ftueoverlay_listview.png";
}

void HelpOverlayViewController::showPage() {
    title = "Help " + std::to_string(currentImageIndex_) + " of " + std::to_string(kPages);
    setNeedsDisplay();
}

void HelpOverlayViewController::tap() {
    if (dismissed_)
        return;
    // With kPages 8, the tap on page 7 reaches 8 and shows Done; the next tap reaches 9 and
    // dismisses instead of showing a ninth page.
    ++currentImageIndex_;
    if (currentImageIndex_ > kPages) {
        dismissViewController();
        return;
    }
    if (currentImageIndex_ == kPages)
        doneButtonShown_ = true;
    showPage();
}

void HelpOverlayViewController::dismissViewController() {
    if (dismissed_)
        return;
    // Set before any other work, so a second tap or close during dismissal returns at once.
    dismissed_ = true;
    auto& preferences = platform::current().preferences();
    preferences.setObject(prefs::kShowFtueHelpOverlay, Value(prefs::kNo));
    auto navigation = navigationController();
    // Without a navigation controller the seen-flag is still stored, but nothing is popped or
    // pushed.
    if (!navigation)
        return;
    navigation->popViewController(false);
    // Pushed after the pop, so the chooser takes the help's place on the stack.
    if (preferences.boolForKey(prefs::kShowColorChooser)) {
        navigation->pushViewController(std::make_shared<ColorThemeSelectionViewController>(true),
                                       false);
    }
}

std::vector<ui::ButtonInfo> HelpOverlayViewController::buttons() const {
    std::vector<ui::ButtonInfo> all;
    if (doneButtonShown_)
        all.emplace_back("done", true, "Done");
    else
        all.emplace_back("next", true, "Next");
    all.emplace_back("close", true, "Close");
    return all;
}

bool HelpOverlayViewController::pressButton(const std::string& name) {
    // A "next" on the last page or a "done" before it is refused, so a button name must match the
    // current page.
    if ((name == "next" && !doneButtonShown_) || (name == "done" && doneButtonShown_)) {
        tap();
    } else if (name == "close") {
        closeButtonPressed();
    } else {
        return false;
    }
    return true;
}

}  // namespace velmo
