/*
 * Stores the reader's colour theme and answers the theme buttons. A choice writes the theme,
 * clears the first-use flag and posts the settings-changed notification. In first-use mode it then
 * pops the screen at once; from the settings it shows an alert whose OK goes back. buttons and
 * pressButton route the named buttons to the same click handlers, and the stored theme decides
 * which theme button is marked selected.
 */
#include "Classes/Settings/ColorThemeSelectionViewController.h"

#include "platform/Platform.h"
#include "platform/ui/Alert.h"
#include "platform/ui/NavigationController.h"
#include "qxkernel/Utility/PreferenceKeys.h"
#include "sharing/ScreenDismissal.h"

namespace velmo {

ColorThemeSelectionViewController::ColorThemeSelectionViewController(bool inFTUEMode)
    : inFTUEMode_(inFTUEMode) {
    title = inFTUEMode ? kFirstUseText : "Color Theme";
}

void ColorThemeSelectionViewController::viewDidLoad() {
    // Clearing the flag on load, not only on a choice, means the help overlay's dismissal no
    // longer pushes this screen once it has loaded, whether or not a theme was picked.
    platform::current().preferences().setObject(prefs::kShowColorChooser, Value(prefs::kNo));
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, false);
}

void ColorThemeSelectionViewController::viewWillAppear(bool animated) {
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
}

void ColorThemeSelectionViewController::choose(std::string_view theme) {
    auto& platform = platform::current();
    platform.preferences().setObject(prefs::kColorTheme, Value(theme));
    platform.preferences().setObject(prefs::kShowColorChooser, Value(prefs::kNo));
    // Posted after both preferences are written, so observers that read them see the new theme.
    platform.notifications().post(kSettingsChangedNotification);
    if (inFTUEMode_) {
        if (auto navigation = navigationController())
            navigation->popViewController(false);
        return;
    }
    showConfirmationDialog();
}

void ColorThemeSelectionViewController::darkButtonClick() {
    choose(prefs::kColorThemeDark);
}

void ColorThemeSelectionViewController::lightButtonClick() {
    choose(prefs::kColorThemeLight);
}

void ColorThemeSelectionViewController::showConfirmationDialog() {
    // The alert holds only a weak reference, so if the screen is destroyed before OK is tapped, OK
    // does nothing.
    std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
    ui::showOkAlert("", kChangedMessage, [weakSelf] {
        if (auto self =
                std::static_pointer_cast<ColorThemeSelectionViewController>(weakSelf.lock()))
            self->backButtonClick();
    });
}

void ColorThemeSelectionViewController::backButtonClick() {
    goBackFrom(*this);
}

std::vector<ui::ButtonInfo> ColorThemeSelectionViewController::buttons() const {
    // With no stored theme the string is empty, so neither theme button is selected.
    std::string theme =
        platform::current().preferences().stringForKey(prefs::kColorTheme).value_or("");
    ui::ButtonInfo dark("dark", true, "Dark");
    dark.selected = theme == prefs::kColorThemeDark;
    ui::ButtonInfo light("light", true, "Light");
    light.selected = theme == prefs::kColorThemeLight;
    std::vector<ui::ButtonInfo> all{dark, light};
    if (backButtonShown())
        all.emplace_back("back", true, "Back");
    return all;
}

bool ColorThemeSelectionViewController::pressButton(const std::string& name) {
    if (name == "dark") {
        darkButtonClick();
    } else if (name == "light") {
        lightButtonClick();
    } else if (name == "back" && backButtonShown()) {
        backButtonClick();
    } else {
        return false;
    }
    return true;
}

}  // namespace velmo
