#include "Classes/Settings/HelpOverlayViewController.h"

#include <memory>

#include "Classes/Settings/ColorThemeSelectionViewController.h"
#include "qxkernel/Utility/PreferenceKeys.h"
#include "platform/Platform.h"
#include "platform/ui/NavigationController.h"

namespace velmo {

void HelpOverlayViewController::viewDidLoad() {
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, false);
}

void HelpOverlayViewController::dismissViewController() {
    auto& preferences = platform::current().preferences();
    preferences.setObject(prefs::kShowFtueHelpOverlay, Value(prefs::kNo));
    auto navigation = navigationController();
    if (!navigation)
        return;
    navigation->popViewController(false);
    if (preferences.boolForKey(prefs::kShowColorChooser)) {
        navigation->pushViewController(std::make_shared<ColorThemeSelectionViewController>(true),
                                       false);
    }
}

}  // namespace velmo
