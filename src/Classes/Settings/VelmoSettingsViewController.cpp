/*
 * Adds five rows to the base settings list, hides the navigation bar and handles the screen's
 * "back" and "sounds" buttons. The constructor inserts each row of kVelmoSettingsRows into
 * settingsItems, and rowTitle looks the same table up to name them. Taps on those rows reach
 * launchCustomItem, which pushes a screen, shows an alert or flips the sounds flag. The flag is
 * read from and written to the "SOUNDS" preference on every call, so the row subtitle, the
 * button's selected state and the stored value always agree; toggleSound redraws after each write.
 */
#include "Classes/Settings/VelmoSettingsViewController.h"

#include <algorithm>

#include "Classes/Settings/ColorThemeSelectionViewController.h"
#include "Classes/Settings/HelpOverlayViewController.h"
#include "platform/Platform.h"
#include "platform/ui/Alert.h"
#include "platform/ui/NavigationController.h"
#include "qxkernel/Utility/PreferenceKeys.h"
#include "sharing/ScreenDismissal.h"

namespace velmo {
namespace {

// One added row: where it goes in settingsItems, its type key (also used to match it in rowTitle
// and launchCustomItem), its image name and its shown title.
struct VelmoSettingsRow {
    std::size_t index;
    const char* type;
    const char* imageName;
    const char* title;
};

// Each goes in at its index of the list as it stands then; a short list
// takes the rest at its end.
constexpr VelmoSettingsRow kVelmoSettingsRows[] = {
    {3, settings_rows::kWhatsNew, "whats_new", "What's New"},
    {4, settings_rows::kColorTheme, "color_theme", "Color Theme"},
    {7, settings_rows::kBreakingNews, "breaking_news", "Breaking News"},
    {8, settings_rows::kLocationForWeather, "weather", "Location for Weather"},
    {9, settings_rows::kSounds, "sounds", "Sounds"},
};

}  // namespace

// Rows go in one at a time in table order, so each index counts the rows already added. Example:
// if the base list has 5 items, "What's New" lands at 3 (size 6) and "Color Theme" at 4 (size 7).
// The rest then clamp to 7, 8 and 9, which are the list's end each time, so they are appended in
// order.
VelmoSettingsViewController::VelmoSettingsViewController() {
    for (const auto& row : kVelmoSettingsRows) {
        auto at = std::min(row.index, settingsItems.size());
        settingsItems.insert(settingsItems.begin() + static_cast<std::ptrdiff_t>(at),
                             Dictionary{{settings_rows::kType, row.type},
                                        {settings_rows::kImageName, row.imageName}});
    }
}

// Hides the bar again after the base set-up, with no animation, because the screen's own back
// button replaces it.
void VelmoSettingsViewController::viewDidLoad() {
    SettingsViewController::viewDidLoad();
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, false);
}

// Hides the bar before the base call, using the caller's animated flag, so the bar stays hidden
// when this screen comes back from a pushed one.
void VelmoSettingsViewController::viewWillAppear(bool animated) {
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
    SettingsViewController::viewWillAppear(animated);
}

// An item with no type reads as "" and matches no added row, so it falls through to the base
// title.
std::string VelmoSettingsViewController::rowTitle(const Dictionary& item) const {
    std::string type = item.get(settings_rows::kType).stringOr("");
    for (const auto& row : kVelmoSettingsRows) {
        if (type == row.type)
            return row.title;
    }
    return SettingsViewController::rowTitle(item);
}

// The state is never cached; each call reads the preference again.
bool VelmoSettingsViewController::soundsOn() const {
    return platform::current().preferences().boolForKey(prefs::kSounds);
}

void VelmoSettingsViewController::toggleSound(bool on) {
    // Stored as the other flags are, "YES" or "NO".
    platform::current().preferences().setObject(prefs::kSounds,
                                                Value(on ? prefs::kYes : prefs::kNo));
    setNeedsDisplay();
}

// Other rows keep the base info unchanged.
ui::RowInfo VelmoSettingsViewController::rowInfo(int section, int row) const {
    ui::RowInfo info = SettingsViewController::rowInfo(section, row);
    // The switch of the row, as the reader reads it.
    if (info.kind == settings_rows::kSounds)
        info.subtitle = soundsOn() ? "On" : "Off";
    return info;
}

// Rows outside section 0's count are ignored. Only the five added types do anything here; any
// other type is left alone.
void VelmoSettingsViewController::launchCustomItem(int row) {
    if (row < 0 || row >= numberOfRows(0))
        return;
    std::string type =
        settingsItems[static_cast<std::size_t>(row)].get(settings_rows::kType).stringOr("");
    // What's New is pushed on this screen's own navigation controller without animation. Color
    // Theme uses navigationToUse and animates.
    if (type == settings_rows::kWhatsNew) {
        if (auto navigation = navigationController())
            navigation->pushViewController(std::make_shared<HelpOverlayViewController>(), false);
    } else if (type == settings_rows::kColorTheme) {
        if (auto navigation = navigationToUse())
            navigation->pushViewController(
                std::make_shared<ColorThemeSelectionViewController>(false), true);
    } else if (type == settings_rows::kBreakingNews) {
        // Breaking news and location can only be changed in device settings, so these rows just
        // show an OK alert saying so.
        ui::showOkAlert(kBreakingNewsTitle, kBreakingNewsMessage);
    } else if (type == settings_rows::kLocationForWeather) {
        ui::showOkAlert(kLocationTitle, kLocationMessage);
    } else if (type == settings_rows::kSounds) {
        // The row flips its switch, then the switch tells as it always does.
        toggleSound(!soundsOn());
    }
}

void VelmoSettingsViewController::backButtonClick() {
    goBackFrom(*this);
}

// The order is fixed: "back" first, then "sounds". The sounds button's selected state mirrors the
// stored flag at the time of the call.
std::vector<ui::ButtonInfo> VelmoSettingsViewController::buttons() const {
    ui::ButtonInfo sounds("sounds", true, "Sounds");
    sounds.selected = soundsOn();
    return {ui::ButtonInfo("back", true, "Back"), sounds};
}

// Returns false for any other name, so the caller knows the button was not handled here.
bool VelmoSettingsViewController::pressButton(const std::string& name) {
    if (name == "back") {
        backButtonClick();
    } else if (name == "sounds") {
        toggleSound(!soundsOn());
    } else {
        return false;
    }
    return true;
}

}  // namespace velmo
