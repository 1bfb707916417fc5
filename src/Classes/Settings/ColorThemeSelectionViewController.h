#pragma once

// The colour-theme chooser: "Dark" or "Light". In first-use mode (at the
// first start, after the help pages) it has no way back but a choice and
// closes at once; from the settings a choice is confirmed by an alert that
// leads back. Whenever it shows, the first-use choice is no longer due
// ("SHOW_COLOR_CHOOSER" = "NO"), so a second start neither shows it again
// nor loses its launch ad. Main run loop only.

#include <string>
#include <vector>

#include "platform/ui/ButtonContent.h"
#include "platform/ui/ViewController.h"

namespace velmo {

class ColorThemeSelectionViewController : public ui::ViewController, public ui::ButtonContent {
  public:
    static constexpr const char* kClassName = "ColorThemeSelectionViewController";
    static constexpr const char* kChangedMessage = "Your color theme has\nbeen changed.";
    // Posted after a choice; the main screen and its lists observe it.
    static constexpr const char* kSettingsChangedNotification = "Qenvo-Velmo-Settings-Changed";
    static constexpr const char* kFirstUseText =
        "Choose how your news looks. You can change it any time in Settings.";

    explicit ColorThemeSelectionViewController(bool inFTUEMode = true);
    std::string className() const override { return kClassName; }

    bool inFTUEMode() const { return inFTUEMode_; }
    // The layout: the back button hidden, the logo and the first-use text
    // shown, in first-use mode only.
    bool backButtonShown() const { return !inFTUEMode_; }
    bool logoShown() const { return inFTUEMode_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void darkButtonClick();
    void lightButtonClick();
    void backButtonClick();
    void showConfirmationDialog();

    // "dark", "light" (the stored theme selected), and "back" outside first use.
    std::vector<ui::ButtonInfo> buttons() const override;
    bool pressButton(const std::string& name) override;

  private:
    void choose(std::string_view theme);
    bool inFTUEMode_;
};

}  // namespace velmo
