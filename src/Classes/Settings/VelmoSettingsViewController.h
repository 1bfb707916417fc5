#pragma once

// The application's settings list: the base rows with five of its own put
// in at fixed places (what's new, colour theme, breaking news, location,
// sounds), no navigation bar, and a back button that closes the settings.
// The "Sounds" row carries a switch for the radial menu's sounds.
// Main run loop only.

#include <string>
#include <vector>

#include "Classes/Settings/SettingsViewController.h"

namespace velmo {

namespace settings_rows {
inline constexpr const char* kWhatsNew = "WhatsNew";
inline constexpr const char* kColorTheme = "ColorTheme";
inline constexpr const char* kBreakingNews = "BreakingNews";
inline constexpr const char* kLocationForWeather = "LocationForWeather";
inline constexpr const char* kSounds = "Sounds";
}  // namespace settings_rows

class VelmoSettingsViewController : public SettingsViewController {
  public:
    static constexpr const char* kClassName = "VelmoSettingsViewController";
    static constexpr const char* kBreakingNewsTitle = "Breaking News Notifications";
    static constexpr const char* kBreakingNewsMessage =
        "Please visit device settings to configure breaking news notifications for this "
        "application.";
    static constexpr const char* kLocationTitle = "Location";
    static constexpr const char* kLocationMessage =
        "Please visit device settings to turn location permissions on/off for this "
        "application.";

    VelmoSettingsViewController();
    std::string className() const override { return kClassName; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Scrolls to the top and closes the settings (or pops this screen when
    // it is not the first of its stack).
    void backButtonClick();
    // Stores the switch's state as "SOUNDS" ("YES" or "NO").
    void toggleSound(bool on);
    bool soundsOn() const;

    ui::RowInfo rowInfo(int section, int row) const override;
    // "back", and "sounds" (the row's switch, selected while on).
    std::vector<ui::ButtonInfo> buttons() const override;
    bool pressButton(const std::string& name) override;

  protected:
    void launchCustomItem(int row) override;
    std::string rowTitle(const Dictionary& item) const override;
};

}  // namespace velmo
