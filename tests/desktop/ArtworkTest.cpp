// The desktop's artwork against what the screens ask for: every picture the
// radial menu names (each position and category, at rest and pressed, in
// both categories, and their backgrounds) and every help page with its
// background is in the built bundle. A misnamed or missing picture leaves a
// blank button or page on the desktop and fails nothing else.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "Classes/RadialMenuViewController.h"
#include "Classes/Settings/HelpOverlayViewController.h"
#include "Classes/VelmoViewController.h"
#include "platform/ui/NavigationController.h"
#include "qxkernel/Utility/PreferenceKeys.h"
#include "support/HeadlessTest.h"

namespace velmo::testing {
namespace {

class ArtworkMenuDelegate : public RadialMenuDelegate {
  public:
    void radialMenuDidFilterByCategory(const std::string&) override {}
    void radialMenuDidFilterByFeed(const std::string&, const std::string&) override {}
};

std::string pressedName(const std::string& rest) {
    const std::string suffix = "_rest.png";
    EXPECT_TRUE(rest.ends_with(suffix)) << rest;
    return rest.substr(0, rest.size() - suffix.size()) + "_press.png";
}

class ArtworkTest : public HeadlessTest {
  protected:
    // The pictures the menu names when it opens on a category.
    std::set<std::string> menuPictures(int categoryIndex) {
        preferences().setObject(prefs::kLastTopicIndex, Value(categoryIndex));
        auto delegate = std::make_shared<ArtworkMenuDelegate>();
        auto menu = std::make_shared<RadialMenuViewController>(delegate);
        auto stack = std::make_shared<ui::NavigationController>();
        stack->setViewControllers({std::make_shared<ui::ViewController>()}, false);
        platform().window().setRootViewController(stack);
        platform().window().makeKeyAndVisible();
        stack->pushViewController(menu, false);
        runUntilIdle();
        advance(1);
        std::set<std::string> names;
        ui::RingMenuState state = menu->ringMenuState();
        names.insert(state.background);
        for (const auto* buttons : {&state.centre, &state.ring}) {
            for (const auto& button : *buttons) {
                if (button.image.ends_with("_rest.png")) {
                    names.insert(button.image);
                    names.insert(pressedName(button.image));
                } else {
                    // The selected category shows pressed.
                    names.insert(button.image);
                }
            }
        }
        platform().window().setRootViewController(nullptr);
        runUntilIdle();
        return names;
    }

    static void expectInBundle(const std::set<std::string>& names) {
        for (const auto& name : names) {
            EXPECT_FALSE(name.empty());
            EXPECT_TRUE(
                std::filesystem::is_regular_file(std::filesystem::path(VELMO_BUNDLE_DIR) / name))
                << name << " is not in the bundle";
        }
    }
};

TEST_F(ArtworkTest, EveryPictureOfTheRadialMenuIsInTheBundle) {
    for (int category : {0, 1}) {
        SCOPED_TRACE(category);
        auto names = menuPictures(category);
        // Both categories' buttons, twelve positions each way, a background.
        EXPECT_GE(names.size(), 2u + 24u + 1u);
        expectInBundle(names);
    }
}

TEST_F(ArtworkTest, EveryHelpPageAndItsBackgroundIsInTheBundle) {
    auto help = std::make_shared<HelpOverlayViewController>();
    std::set<std::string> names{"ftueoverlay_listview.png", "ftueoverlay_listview-568h.png"};
    for (int page = 1; page <= HelpOverlayViewController::kPages; ++page) {
        ASSERT_EQ(help->currentImageIndex(), page);
        for (const auto& layer : help->pictureLayers())
            names.insert(layer);
        help->pictureTapped();
    }
    EXPECT_EQ(names.size(), 2u + HelpOverlayViewController::kPages);
    expectInBundle(names);
}

}  // namespace
}  // namespace velmo::testing
