#pragma once

// The product's Twitter and Facebook settings screens: the generic ones
// without a navigation bar and with their own back button; the Twitter one
// counts the device as having no account when it cannot send a tweet.

#include "Classes/Settings/WithOwnBackButton.h"
#include "sharing/FacebookSettingsViewController.h"
#include "sharing/TwitterSettingsViewController.h"

namespace velmo {

class VelmoTwitterSettingsViewController : public WithOwnBackButton<TwitterSettingsViewController> {
  public:
    static constexpr const char* kClassName = "VelmoTwitterSettingsViewController";
    std::string className() const override { return kClassName; }

  protected:
    bool deviceHasAccount() const override;
};

class VelmoFacebookSettingsViewController
    : public WithOwnBackButton<FacebookSettingsViewController> {
  public:
    static constexpr const char* kClassName = "VelmoFacebookSettingsViewController";
    std::string className() const override { return kClassName; }
};

// Makes both classes known and sets them as the Twitter and Facebook
// settings screens.
void registerVelmoSocialSettingsScreens();

}  // namespace velmo
