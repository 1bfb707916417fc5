// The help overlay and the colour-theme chooser on the headless platform:
// the pages and their buttons, the hand-over to the chooser, and what the
// chooser stores and where it goes in each mode.

#include <gtest/gtest.h>

#include <memory>

#include "Classes/Settings/ColorThemeSelectionViewController.h"
#include "Classes/Settings/HelpOverlayViewController.h"
#include "Classes/VelmoZoomList.h"
#include "platform/ui/NavigationController.h"
#include "qxkernel/Utility/PreferenceKeys.h"
#include "support/HeadlessTest.h"

namespace velmo::testing {
namespace {

// Puts a screen on a fresh navigation stack over a plain root controller in the headless window,
// and reads the stack back as class names for the checks.
class FirstUseScreensTest : public HeadlessTest {
  protected:
    // A stack of the root and the screen, as the start pushes it.
    void pushOverRoot(const std::shared_ptr<ui::ViewController>& screen) {
        // Each call replaces stack_ and the window's root, so a loop round starts from a new
        // stack.
        stack_ = std::make_shared<ui::NavigationController>();
        stack_->setViewControllers({std::make_shared<ui::ViewController>()}, false);
        platform().window().setRootViewController(stack_);
        platform().window().makeKeyAndVisible();
        stack_->pushViewController(screen, false);
        // Lets the push settle before the screen is inspected.
        runUntilIdle();
    }
    std::vector<std::string> stackNames() const {
        std::vector<std::string> names;
        for (const auto& screen : stack_->viewControllers())
            names.push_back(screen->className());
        return names;
    }

    // The screens go before the platform they observe.
    void TearDown() override {
        stack_.reset();
        HeadlessTest::TearDown();
    }

    std::shared_ptr<ui::NavigationController> stack_;
};

TEST_F(FirstUseScreensTest, EightPagesThenTheChooserWhenItIsStillDue) {
    // Both preferences are set afresh each round, and the second round checks that with the
    // chooser no longer due the overlay just leaves.
    for (bool chooserDue : {true, false}) {
        SCOPED_TRACE(chooserDue);
        preferences().setObject(prefs::kShowColorChooser,
                                Value(chooserDue ? prefs::kYes : prefs::kNo));
        preferences().setObject(prefs::kShowFtueHelpOverlay, Value(prefs::kYes));
        auto help = std::make_shared<HelpOverlayViewController>();
        pushOverRoot(help);
        std::vector<std::string> images;
        // Eight images are collected: the first page, then one after each of seven presses of
        // next.
        images.push_back(help->getCurrentImage());
        EXPECT_TRUE(help->nextButtonShown());
        for (int page = 2; page <= 8; ++page) {
            EXPECT_TRUE(help->pressButton("next"));
            images.push_back(help->getCurrentImage());
        }
        EXPECT_EQ(images.front(), "ftueoverlay_1_top.png");
        EXPECT_EQ(images.back(), "ftueoverlay_8_top.png");
        EXPECT_TRUE(help->doneButtonShown());
        // On the last page, next has been replaced by done, so pressing next is refused.
        EXPECT_FALSE(help->pressButton("next"));  // replaced by "done"
        EXPECT_EQ(stackNames().back(), "HelpOverlayViewController");

        // A tap on the last page clears kShowFtueHelpOverlay. It then either replaces the overlay
        // with the chooser in first-use mode or leaves only the root.
        help->tap();
        runUntilIdle();
        EXPECT_EQ(preferences().objectForKey(prefs::kShowFtueHelpOverlay), Value(prefs::kNo));
        if (chooserDue) {
            EXPECT_EQ(stackNames().back(), "ColorThemeSelectionViewController");
            auto chooser = std::dynamic_pointer_cast<ColorThemeSelectionViewController>(
                stack_->topViewController());
            ASSERT_TRUE(chooser);
            EXPECT_TRUE(chooser->inFTUEMode());
            // Shown once is enough: the next start shows it no more.
            EXPECT_EQ(preferences().objectForKey(prefs::kShowColorChooser), Value(prefs::kNo));
        } else {
            // Only the root remains once the chooser is not due.
            EXPECT_EQ(stackNames().size(), 1u);
        }
    }
}

TEST_F(FirstUseScreensTest, TheBackgroundFollowsTheDevice) {
    struct Case {
        platform::Device device;
        double height;
        const char* background;
    };
    for (const auto& each :
         std::vector<Case>{{platform::Device::phone(), 568, "ftueoverlay_listview-568h.png"},
                           {platform::Device::phone(), 480, "ftueoverlay_listview.png"},
                           {platform::Device::tablet(), 1024, "ftueoverlay_listview.png"}}) {
        // The whole device is replaced before the height is overridden. A 568-tall phone gets the
        // -568h image, while a 480 phone and a tablet, even at 1024, get the plain one.
        platform().device() = each.device;
        platform().device().screenSize.height = each.height;
        // A throwaway controller is enough, since only its background image for the current device
        // is checked.
        EXPECT_EQ(HelpOverlayViewController().backgroundImage(), each.background);
    }
}

TEST_F(FirstUseScreensTest, AChoiceStoresTheThemeAndLeavesByTheModesWay) {
    // The lists listen under the chooser's name.
    ASSERT_STREQ(ColorThemeSelectionViewController::kSettingsChangedNotification,
                 kVelmoSettingsChangedNotification);
    for (bool firstUse : {true, false}) {
        SCOPED_TRACE(firstUse);
        preferences().setObject(prefs::kShowColorChooser, Value(prefs::kYes));
        int changes = 0;
        // The registration lives only for one round and changes starts at zero each round, so
        // exactly one notification per choice is expected.
        platform::ObserverRegistration observed(
            notifications(),
            notifications().addObserver(kVelmoSettingsChangedNotification, nullptr,
                                        [&](const platform::Notification&) { ++changes; }));
        // The constructor flag picks the mode: first use shows the logo and no back button, the
        // other mode the reverse.
        auto chooser = std::make_shared<ColorThemeSelectionViewController>(firstUse);
        pushOverRoot(chooser);
        EXPECT_EQ(chooser->backButtonShown(), !firstUse);
        EXPECT_EQ(chooser->logoShown(), firstUse);

        // Each round picks a different theme, light in first use and dark otherwise, so the stored
        // value proves that round's choice.
        EXPECT_TRUE(chooser->pressButton(firstUse ? "light" : "dark"));
        runUntilIdle();
        EXPECT_EQ(preferences().objectForKey(prefs::kColorTheme),
                  Value(firstUse ? prefs::kColorThemeLight : prefs::kColorThemeDark));
        // Choosing clears kShowColorChooser in both modes.
        EXPECT_EQ(preferences().objectForKey(prefs::kShowColorChooser), Value(prefs::kNo));
        EXPECT_EQ(changes, 1);
        // First-use mode goes straight back to the root with no alert. The other mode shows the
        // changed message and pops only after OK is pressed.
        if (firstUse) {
            EXPECT_FALSE(host().currentAlert());
            EXPECT_EQ(stackNames().size(), 1u);
        } else {
            auto alert = host().currentAlert();
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->message, ColorThemeSelectionViewController::kChangedMessage);
            EXPECT_EQ(stackNames().size(), 2u);  // still there until the alert goes
            EXPECT_TRUE(host().pressAlertButton("OK"));
            runUntilIdle();
            EXPECT_EQ(stackNames().size(), 1u);
        }
    }
}

}  // namespace
}  // namespace velmo::testing
