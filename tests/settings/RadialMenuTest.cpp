// The radial menu's slide selection and sequences on the headless platform,
// with a recording delegate: which buttons hear what as the finger slides,
// what a lift chooses, and that the menu closes once, when both the answer
// and the exit animation are done.

#include <gtest/gtest.h>

#include <memory>

#include "Classes/PlumoraButton.h"
#include "Classes/RadialMenuViewController.h"
#include "Classes/VelmoViewController.h"
#include "platform/ui/NavigationController.h"
#include "qxkernel/Utility/PreferenceKeys.h"
#include "support/HeadlessTest.h"

namespace velmo::testing {
namespace {

// Hears the buttons' calls as "selected 3", "unselected 3", "activated 3".
class RadialRecordingButtons : public PlumoraButtonDelegate {
  public:
    void buttonSelected(PlumoraButton& b) override { calls.push_back("selected " + name(b)); }
    void buttonUnselected(PlumoraButton& b) override { calls.push_back("unselected " + name(b)); }
    void buttonActivated(PlumoraButton& b) override { calls.push_back("activated " + name(b)); }
    static std::string name(PlumoraButton& b) { return std::to_string(b.tag()); }
    std::vector<std::string> calls;
};

TEST(PlumoraButtonTest, SlidingTellsArrivalsDeparturesAndTheLift) {
    struct Step {
        ui::TouchPhase phase;
        int under;  // index of the button under the finger, -1 none
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> calls;
    };
    using P = ui::TouchPhase;
    const std::vector<Case> cases{
        {"tap", {{P::Began, 0}, {P::Ended, 0}}, {"selected 0", "activated 0"}},
        {"slide to another",
         {{P::Began, 0}, {P::Moved, 0}, {P::Moved, 1}, {P::Ended, 1}},
         {"selected 0", "unselected 0", "selected 1", "activated 1"}},
        {"off the buttons and lifted there",
         {{P::Began, 0}, {P::Moved, -1}, {P::Moved, -1}, {P::Ended, -1}},
         {"selected 0", "unselected 0"}},
        {"off and back",
         {{P::Began, 1}, {P::Moved, -1}, {P::Moved, 1}, {P::Ended, 1}},
         {"selected 1", "unselected 1", "selected 1", "activated 1"}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        RadialRecordingButtons delegate;
        // Made as a layout loads: nothing is current.
        std::vector<std::shared_ptr<PlumoraButton>> buttons{
            std::make_shared<PlumoraButton>(0, &delegate),
            std::make_shared<PlumoraButton>(1, &delegate)};
        EXPECT_FALSE(PlumoraButton::current());
        auto owner = buttons[static_cast<std::size_t>(each.steps.front().under)];
        for (const auto& step : each.steps)
            owner->touchEvent(step.phase, step.under < 0
                                              ? nullptr
                                              : buttons[static_cast<std::size_t>(step.under)]);
        EXPECT_EQ(delegate.calls, each.calls);
    }
}

// The main screen's part: remembers what it was told.
class RadialRecordingMain : public RadialMenuDelegate {
  public:
    void radialMenuDidFilterByCategory(const std::string& category) override {
        calls.push_back("category " + category);
    }
    void radialMenuDidFilterByFeed(const std::string& feed, const std::string& category) override {
        calls.push_back("feed " + category + "/" + feed);
    }
    std::vector<std::string> calls;
};

class RadialMenuTest : public HeadlessTest {
  protected:
    void openMenu() {
        main_ = std::make_shared<RadialRecordingMain>();
        menu_ = std::make_shared<RadialMenuViewController>(main_);
        stack_ = std::make_shared<ui::NavigationController>();
        stack_->setViewControllers({std::make_shared<ui::ViewController>()}, false);
        platform().window().setRootViewController(stack_);
        platform().window().makeKeyAndVisible();
        stack_->pushViewController(menu_, false);
        runUntilIdle();
        advance(1);  // every feed revealed
    }
    bool menuShown() const { return stack_->topViewController() == menu_; }

    // The screens go before the platform they observe.
    void TearDown() override {
        main_.reset();
        menu_.reset();
        stack_.reset();
        HeadlessTest::TearDown();
    }

    std::shared_ptr<RadialRecordingMain> main_;
    std::shared_ptr<RadialMenuViewController> menu_;
    std::shared_ptr<ui::NavigationController> stack_;
};

TEST_F(RadialMenuTest, AFeedIsChosenOnceAndTheMenuClosesAfterTheAnimation) {
    preferences().setObject(prefs::kSounds, Value(prefs::kYes));
    openMenu();
    menu_->touch(ui::TouchPhase::Began, "feed5");
    EXPECT_TRUE(menu_->isFeedHighlighted(5));
    menu_->touch(ui::TouchPhase::Ended, "feed5");
    runUntilIdle();
    EXPECT_FALSE(menu_->isInteractive());
    EXPECT_FALSE(menu_->isFeedHighlighted(5));
    // Further touches are ignored while the sequence runs.
    menu_->touch(ui::TouchPhase::Began, "feed1");
    menu_->touch(ui::TouchPhase::Ended, "feed1");
    advance(0.25);
    EXPECT_EQ(main_->calls, std::vector<std::string>{"feed topics/politics"});
    EXPECT_TRUE(menu_->isFeedHighlighted(5));
    advance(0.8);
    EXPECT_TRUE(menuShown());
    EXPECT_TRUE(menu_->isOutlineVisible());
    advance(0.1);
    EXPECT_FALSE(menuShown());
    EXPECT_EQ(menu_->outlineSize(), RadialMenuViewController::kOutlineClosedSize);
    EXPECT_EQ(main_->calls.size(), 1u);
    EXPECT_EQ(platform().sounds().played(), (std::vector<std::string>{"multitap", "tap"}));
}

TEST_F(RadialMenuTest, DarkShowPositionsDoNothingAndSelectAllFollowsTheRevealOrder) {
    preferences().setObject(prefs::kLastTopicIndex, Value(1));
    openMenu();
    EXPECT_EQ(menu_->selectedCategory(), "shows");
    // Lifting on a dark position does nothing.
    menu_->touch(ui::TouchPhase::Began, "feed9");
    menu_->touch(ui::TouchPhase::Ended, "feed9");
    advance(2);
    EXPECT_TRUE(main_->calls.empty());
    EXPECT_TRUE(menu_->isInteractive());

    // Back to the topics (stored at once), then their select-all position.
    menu_->touch(ui::TouchPhase::Began, "topics");
    menu_->touch(ui::TouchPhase::Ended, "topics");
    EXPECT_EQ(preferences().integerForKey(prefs::kLastTopicIndex), 0);
    advance(1);
    menu_->touch(ui::TouchPhase::Began, "feed10");
    menu_->touch(ui::TouchPhase::Ended, "feed10");
    advance(0.15);
    EXPECT_EQ(main_->calls, std::vector<std::string>{"category topics"});
    advance(1.0);
    EXPECT_EQ(menu_->sequenceHighlights(), RadialMenuViewController::selectAllOrderOf("topics"));
    advance(0.6);
    EXPECT_FALSE(menuShown());
}

}  // namespace
}  // namespace velmo::testing
