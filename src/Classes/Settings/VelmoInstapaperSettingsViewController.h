#pragma once

// The application's Instapaper log-in screen, registered at start in place
// of the plain one: it hides the navigation bar and offers a back button of
// its own that closes it (the cancel answer).

#include <string>
#include <vector>

#include "sharing/InstapaperSettingsViewController.h"

namespace velmo {

class VelmoInstapaperSettingsViewController : public InstapaperSettingsViewController {
  public:
    static constexpr const char* kClassName = "VelmoInstapaperSettingsViewController";
    static constexpr const char* kBackButton = "back";

    std::string className() const override { return kClassName; }
    // Makes the class known and sets it as the Instapaper settings screen.
    static void registerAsInstapaperSettingsScreen();

    void viewWillAppear(bool animated) override;
    std::vector<ui::ButtonInfo> buttons() const override;
    bool pressButton(const std::string& name) override;
};

}  // namespace velmo
