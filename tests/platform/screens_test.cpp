// The screen model under the headless host: lifecycle order of navigation
// and presentation, what the host records and shows, alerts and list taps.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Alert.h"
#include "platform/ui/ListContent.h"
#include "platform/ui/NavigationController.h"
#include "support/HeadlessTest.h"

namespace velmo {
namespace {

using ui::ScreenEvent;
using Calls = std::vector<std::string>;

// A screen that writes its lifecycle calls to a shared journal.
class Screen : public ui::ViewController {
  public:
    // Keeps a reference to the journal, which must outlive the screen; in ScreensTest the fixture
    // owns it.
    Screen(std::string name, Calls& journal) : name_(std::move(name)), journal_(journal) {}
    // The class name is the screen's own name, which is what the host records in its events and
    // stacks.
    std::string className() const override { return name_; }
    void viewDidLoad() override { note("didLoad"); }
    void viewWillAppear(bool) override { note("willAppear"); }
    void viewDidAppear(bool) override { note("didAppear"); }
    void viewWillDisappear(bool) override { note("willDisappear"); }
    void viewDidDisappear(bool) override { note("didDisappear"); }

  private:
    // Entries read "<name>.<call>", for example "A.willAppear".
    void note(const char* call) { journal_.push_back(name_ + "." + call); }
    std::string name_;
    Calls& journal_;
};

class ScreensTest : public velmo::testing::HeadlessTest {
  protected:
    // Each screen made here writes into this fixture's journal.
    std::shared_ptr<Screen> screen(const std::string& name) {
        return std::make_shared<Screen>(name, journal);
    }
    // Shows a navigation controller with `root` as the window's root.
    std::shared_ptr<ui::NavigationController> showNavigation(std::shared_ptr<Screen> root) {
        auto nav = std::make_shared<ui::NavigationController>();
        // A single screen becomes the navigation root; false skips animation.
        nav->setViewControllers({std::move(root)}, false);
        platform().window().setRootViewController(nav);
        platform().window().makeKeyAndVisible();
        // Draining the loop lets the root's didAppear run; the journal and host events are then
        // cleared so each test sees only its own calls.
        runUntilIdle();
        journal.clear();
        host().clearEvents();
        return nav;
    }
    // Returns the calls so far and leaves the journal empty for the next check.
    Calls takeJournal() { return std::exchange(journal, {}); }

    Calls journal;
};

TEST_F(ScreensTest, WindowShowsItsRootWithDidLoadOnceAndDidAppearOnALaterTurn) {
    auto root = screen("Root");
    platform().window().setRootViewController(root);
    EXPECT_TRUE(journal.empty());  // not loaded before it is shown
    platform().window().makeKeyAndVisible();
    // makeKeyAndVisible loads the root and tells it that it will appear at once; didAppear waits
    // for a later turn of the main loop.
    EXPECT_EQ(takeJournal(), (Calls{"Root.didLoad", "Root.willAppear"}));
    runUntilIdle();
    EXPECT_EQ(takeJournal(), (Calls{"Root.didAppear"}));
    EXPECT_TRUE(root->isVisible());
    // WindowShown is the second of the two recorded events and names the root screen.
    ASSERT_EQ(host().events().size(), 2u);
    EXPECT_EQ(host().events()[1].kind, ScreenEvent::Kind::WindowShown);
    EXPECT_EQ(host().events()[1].screen, "Root");
}

TEST_F(ScreensTest, PushAndPopCallLifecycleOnBothScreensInOrder) {
    auto a = screen("A");
    auto nav = showNavigation(a);
    auto b = screen("B");

    // Pushing loads B first, then tells A it will go and B it will come; the did calls follow on
    // the next turn.
    nav->pushViewController(b, true);
    EXPECT_EQ(takeJournal(), (Calls{"B.didLoad", "A.willDisappear", "B.willAppear"}));
    runUntilIdle();
    EXPECT_EQ(takeJournal(), (Calls{"A.didDisappear", "B.didAppear"}));
    // The host lists the stack bottom to top; B becomes the front screen with nav as its
    // navigation controller.
    EXPECT_EQ(host().navigationStackNames(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(host().frontScreen(), b);
    EXPECT_EQ(b->navigationController(), nav);

    // popViewController returns the screen it removed and clears that screen's navigation
    // controller.
    EXPECT_EQ(nav->popViewController(true), b);
    EXPECT_EQ(takeJournal(), (Calls{"B.willDisappear", "A.willAppear"}));
    runUntilIdle();
    EXPECT_EQ(takeJournal(), (Calls{"B.didDisappear", "A.didAppear"}));
    EXPECT_EQ(b->navigationController(), nullptr);
    EXPECT_EQ(nav->popViewController(true), nullptr);  // the root stays

    nav->pushViewController(b, false);  // loaded once only
    runUntilIdle();
    // Pushing B again calls no didLoad; without animation the same four calls come in the same
    // will-then-did order.
    EXPECT_EQ(takeJournal(),
              (Calls{"A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear"}));

    std::vector<ScreenEvent::Kind> kinds;
    for (const auto& event : host().events())
        kinds.push_back(event.kind);
    EXPECT_EQ(kinds,
              (std::vector<ScreenEvent::Kind>{ScreenEvent::Kind::Pushed, ScreenEvent::Kind::Popped,
                                              ScreenEvent::Kind::Pushed}));
    // The Popped event carries the stack as it stands after the pop.
    EXPECT_EQ(host().events()[1].stack, (std::vector<std::string>{"A"}));
}

TEST_F(ScreensTest, PushAndPopInOneTurnLeaveOnlyTheRootVisible) {
    auto a = screen("A");
    auto nav = showNavigation(a);
    auto b = screen("B");
    nav->pushViewController(b, true);
    // The pop comes before the push's did calls have run, so B never gets didAppear and A ends
    // visible.
    nav->popViewController(true);
    runUntilIdle();
    EXPECT_TRUE(a->isVisible());
    EXPECT_FALSE(b->isVisible());
    for (const auto& call : journal)
        EXPECT_NE(call, "B.didAppear");
    EXPECT_EQ(journal.back(), "A.didAppear");
}

TEST_F(ScreensTest, PopToAndSetTouchOnlyTheOldAndNewTopScreens) {
    auto a = screen("A"), b = screen("B"), c = screen("C"), d = screen("D");
    auto nav = showNavigation(a);
    // Only the old and new top screens are told: B enters the stack below C but is never loaded,
    // so no B calls appear.
    nav->setViewControllers({a, b, c}, false);
    runUntilIdle();
    EXPECT_EQ(takeJournal(), (Calls{"C.didLoad", "A.willDisappear", "C.willAppear",
                                    "A.didDisappear", "C.didAppear"}));

    // Popping to A removes B and C; only C, the top one, and A receive calls, and both removed
    // screens lose their navigation controller.
    nav->popToViewController(a, true);
    runUntilIdle();
    EXPECT_EQ(takeJournal(),
              (Calls{"C.willDisappear", "A.willAppear", "C.didDisappear", "A.didAppear"}));
    EXPECT_EQ(host().navigationStackNames(), (std::vector<std::string>{"A"}));
    EXPECT_EQ(c->navigationController(), nullptr);
    EXPECT_EQ(b->navigationController(), nullptr);

    nav->pushViewController(d, false);
    nav->pushViewController(d, false);  // the same screen twice is refused
    runUntilIdle();
    // The refused second push leaves the stack at A and D.
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    takeJournal();
    nav->popToRootViewController(false);
    runUntilIdle();
    EXPECT_EQ(takeJournal(),
              (Calls{"D.willDisappear", "A.willAppear", "D.didDisappear", "A.didAppear"}));

    // popToViewController and popToRootViewController each add exactly one Popped event.
    auto popped = host().eventsOfKind(ScreenEvent::Kind::Popped);
    ASSERT_EQ(popped.size(), 2u);
    EXPECT_EQ(popped[0].screen, "C");  // one report, for the screen that was on top
}

TEST_F(ScreensTest, PresentAndDismissCompleteOnALaterTurnWithBothScreensTold) {
    auto a = screen("A");
    auto nav = showNavigation(a);
    auto modal = screen("Modal");
    bool presentedDone = false;

    // The completion is not called inline; it runs on the later turn together with the did calls.
    a->presentViewController(modal, true, [&] { presentedDone = true; });
    EXPECT_FALSE(presentedDone);
    EXPECT_EQ(takeJournal(), (Calls{"Modal.didLoad", "A.willDisappear", "Modal.willAppear"}));
    runUntilIdle();
    EXPECT_TRUE(presentedDone);
    // The presented screen's didAppear comes before the presenter's didDisappear, the reverse of
    // the order for a push.
    EXPECT_EQ(takeJournal(), (Calls{"Modal.didAppear", "A.didDisappear"}));
    EXPECT_EQ(host().presentedChainNames(), (std::vector<std::string>{"Modal"}));
    EXPECT_EQ(host().frontScreen(), modal);
    // presentingViewController points back at the screen that presented it.
    EXPECT_EQ(modal->presentingViewController(), a);

    // A second presentation while one is up is refused.
    a->presentViewController(screen("Other"), false);
    EXPECT_EQ(a->presentedViewController(), modal);

    bool dismissedDone = false;
    // Called on the presented screen itself, the dismissal removes it, and its completion also
    // waits for the later turn.
    modal->dismissViewController(true, [&] { dismissedDone = true; });  // from the presented one
    EXPECT_FALSE(dismissedDone);
    EXPECT_EQ(takeJournal(), (Calls{"Modal.willDisappear", "A.willAppear"}));
    runUntilIdle();
    EXPECT_TRUE(dismissedDone);
    EXPECT_EQ(takeJournal(), (Calls{"Modal.didDisappear", "A.didAppear"}));
    EXPECT_TRUE(host().presentedChain().empty());
    EXPECT_EQ(host().frontScreen(), a);
    EXPECT_EQ(modal->presentingViewController(), nullptr);

    auto presented = host().eventsOfKind(ScreenEvent::Kind::Presented);
    ASSERT_EQ(presented.size(), 1u);
    // The Presented event names the presenter as container; there is only one, so the refused
    // presentation left no record.
    EXPECT_EQ(presented[0].container, "A");
    EXPECT_EQ(presented[0].screen, "Modal");
}

TEST_F(ScreensTest, DismissingTakesEverythingPresentedAboveAway) {
    auto a = screen("A");
    showNavigation(a);
    auto first = screen("First"), second = screen("Second");
    a->presentViewController(first, false);
    runUntilIdle();
    first->presentViewController(second, false);
    runUntilIdle();
    EXPECT_EQ(host().presentedChainNames(), (std::vector<std::string>{"First", "Second"}));
    takeJournal();

    // Dismissing from A removes First and Second together; only Second, the top one, and A are
    // told, and First gets no calls.
    a->dismissViewController(false);
    runUntilIdle();
    EXPECT_TRUE(host().presentedChain().empty());
    EXPECT_EQ(second->presentingViewController(), nullptr);
    EXPECT_EQ(takeJournal(), (Calls{"Second.willDisappear", "A.willAppear", "Second.didDisappear",
                                    "A.didAppear"}));
}

TEST_F(ScreensTest, AlertsStackAndAreDismissedOnceByCaption) {
    std::vector<int> firstPresses, secondPresses;
    auto first = std::make_shared<ui::Alert>("Network Unavailable", "Try later.",
                                             std::vector<std::string>{"OK"});
    first->onDismiss = [&](int index) { firstPresses.push_back(index); };
    auto second = std::make_shared<ui::Alert>("Rate", "Enjoying it?",
                                              std::vector<std::string>{"No", "Rate now"});
    second->onDismiss = [&](int index) { secondPresses.push_back(index); };
    // Shown alerts stack, and the last one shown is current.
    first->show();
    second->show();
    first.reset();   // the host keeps a shown alert alive
    second->show();  // showing twice changes nothing

    EXPECT_EQ(host().visibleAlerts().size(), 2u);
    EXPECT_EQ(host().currentAlert(), second);
    // pressAlertButton matches a caption on the current alert and returns false when none matches.
    EXPECT_FALSE(host().pressAlertButton("Cancel"));  // no such button
    // Pressing dismisses the alert at once and hands onDismiss the index of the button pressed:
    // "Rate now" is 1.
    EXPECT_TRUE(host().pressAlertButton("Rate now"));
    EXPECT_TRUE(secondPresses.empty());  // on the main loop, not inline
    second->dismiss(0);                  // already gone: no second call
    runUntilIdle();
    EXPECT_EQ(secondPresses, std::vector<int>{1});

    // With Rate gone, the first alert is current again.
    ASSERT_NE(host().currentAlert(), nullptr);
    EXPECT_EQ(host().currentAlert()->title, "Network Unavailable");
    EXPECT_TRUE(host().pressAlertButton("OK"));
    runUntilIdle();
    EXPECT_EQ(firstPresses, std::vector<int>{0});
    EXPECT_EQ(host().currentAlert(), nullptr);
    // With no alert shown, pressing any caption fails.
    EXPECT_FALSE(host().pressAlertButton("OK"));

    // Each dismissal records the alert's title and the index of the button pressed, in the order
    // of dismissal.
    auto dismissed = host().eventsOfKind(ScreenEvent::Kind::AlertDismissed);
    ASSERT_EQ(dismissed.size(), 2u);
    EXPECT_EQ(dismissed[0].title, "Rate");
    EXPECT_EQ(dismissed[0].buttonIndex, 1);
}

TEST_F(ScreensTest, OkAlertCallsBackWhenPressed) {
    bool ok = false;
    // showOkAlert shows an alert with a single OK button and runs the callback on the loop turn
    // after OK is pressed.
    ui::showOkAlert("Saved", "The story was saved.", [&] { ok = true; });
    auto shown = host().eventsOfKind(ScreenEvent::Kind::AlertShown);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(shown[0].message, "The story was saved.");
    ASSERT_TRUE(host().pressAlertButton("OK"));
    runUntilIdle();
    EXPECT_TRUE(ok);
}

// Two sections, of two rows and one row, titled "s<section>r<row>"; taps are recorded as (section,
// row) pairs.
class ListScreen : public ui::ViewController, public ui::ListContent {
  public:
    std::string className() const override { return "ListScreen"; }
    // Returning itself as list content lets the host read its rows and deliver taps to it.
    ui::ListContent* listContent() override { return this; }
    int numberOfSections() const override { return 2; }
    int numberOfRows(int section) const override { return section == 0 ? 2 : 1; }
    ui::RowInfo rowInfo(int section, int row) const override {
        ui::RowInfo info;
        info.title = "s" + std::to_string(section) + "r" + std::to_string(row);
        return info;
    }
    void didSelectRow(int section, int row) override { taps.emplace_back(section, row); }
    std::vector<std::pair<int, int>> taps;
};

TEST_F(ScreensTest, TapsRowsOfTheFrontScreensList) {
    auto list = std::make_shared<ListScreen>();
    auto nav = std::make_shared<ui::NavigationController>();
    nav->setViewControllers({list}, false);
    platform().window().setRootViewController(nav);
    platform().window().makeKeyAndVisible();
    runUntilIdle();

    // frontRows puts both sections together: 2 + 1 = 3 rows.
    EXPECT_EQ(host().frontRows().size(), 3u);
    // Taps reach didSelectRow inline with no loop turn; a row or section out of range, or an
    // unknown title, returns false and calls nothing.
    EXPECT_TRUE(host().tapRow(0, 1));
    // tapRowTitled finds a row by its title, here section 1, row 0.
    EXPECT_TRUE(host().tapRowTitled("s1r0"));
    EXPECT_FALSE(host().tapRow(1, 1));
    EXPECT_FALSE(host().tapRow(2, 0));
    EXPECT_FALSE(host().tapRowTitled("missing"));
    EXPECT_EQ(list->taps, (std::vector<std::pair<int, int>>{{0, 1}, {1, 0}}));

    // A presented screen without a list hides it.
    list->presentViewController(screen("Modal"), false);
    // The list is hidden straight after the call, with no loop turn in between.
    EXPECT_EQ(host().frontList(), nullptr);
    EXPECT_FALSE(host().tapRow(0, 0));
}

TEST_F(ScreensTest, ContentChangesAndBarChangesAreReported) {
    auto a = screen("A");
    auto nav = showNavigation(a);
    a->title = "Top Stories";
    // setNeedsDisplay reports ContentChanged along with the screen's current title.
    a->setNeedsDisplay();
    nav->setNavigationBarHidden(true, false);
    nav->setNavigationBarHidden(true, false);  // no change, no report
    ASSERT_EQ(host().events().size(), 2u);
    EXPECT_EQ(host().events()[0].kind, ScreenEvent::Kind::ContentChanged);
    EXPECT_EQ(host().events()[0].title, "Top Stories");
    // describe() gives the kind, the container's class name and the new bar state in quotes; the
    // repeated call added no second event.
    EXPECT_EQ(host().events()[1].describe(),
              "NavigationBarChanged UINavigationController > \"hidden\"");
}

}  // namespace
}  // namespace velmo
