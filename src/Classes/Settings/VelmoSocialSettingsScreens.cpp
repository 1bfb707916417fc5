/*
 * Registers the Twitter and Facebook settings screens, both with their own back button, and makes
 * the Twitter one report no account unless the device can send a tweet.
 */
#include "Classes/Settings/VelmoSocialSettingsScreens.h"

#include "platform/ui/TweetComposeViewController.h"
#include "sharing/SettingsScreenClasses.h"

namespace velmo {

// Both checks must pass. An account the base class sees still counts as none when canSendTweet is
// false.
bool VelmoTwitterSettingsViewController::deviceHasAccount() const {
    return TwitterSettingsViewController::deviceHasAccount() &&
           ui::TweetComposeViewController::canSendTweet();
}

// Each class first gets a factory under its name and is then named as the screen to build, so the
// name it points to always has a factory behind it.
void registerVelmoSocialSettingsScreens() {
    SettingsScreenClasses::registerClass(VelmoTwitterSettingsViewController::kClassName, [] {
        return std::make_shared<VelmoTwitterSettingsViewController>();
    });
    TwitterSettingsViewController::setScreenClassName(
        VelmoTwitterSettingsViewController::kClassName);
    SettingsScreenClasses::registerClass(VelmoFacebookSettingsViewController::kClassName, [] {
        return std::make_shared<VelmoFacebookSettingsViewController>();
    });
    FacebookSettingsViewController::setScreenClassName(
        VelmoFacebookSettingsViewController::kClassName);
}

}  // namespace velmo
