// How long commands live, and answers that come too late for their page.

#include <gtest/gtest.h>

#include "BridgeFixture.h"
#include "bridge/QXBCommandFactory.h"
#include "platform/ui/NavigationController.h"

namespace velmo::testing {
namespace {

// Between dispatch and answer, the factory's registry holds the command: the count is 1. Answering
// with a failure removes it, and that was the last owner. The page gets the code and message as a
// JSON error.
TEST_F(BridgeTest, AsynchronousCommandLivesUntilItAnswersThenGoes) {
    auto screen = storyScreen();
    navigate(*screen, "zz://Test.later?requestId=5");
    std::weak_ptr<LaterCommand> weak = LaterCommand::newest;
    // Nobody but the registry holds it now.
    ASSERT_FALSE(weak.expired());
    EXPECT_EQ(QXBCommandFactory::instance()->activeAsynchronousCommandCount(), 1u);

    weak.lock()->failureResponseWithErrorCode(8, "Offline");
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(QXBCommandFactory::instance()->activeAsynchronousCommandCount(), 0u);
    EXPECT_EQ(takeScripts(*screen).back(),
              R"(Api.clientErrorCallback( '5', '{"code":8,"message":"Offline"}' );)");
}

// The screen and its view are released while the command is still waiting. The registry keeps the
// command alive without keeping either of them.
TEST_F(BridgeTest, CommandThatNeverAnswersStaysWithoutHoldingItsScreen) {
    std::weak_ptr<HostScreen> weakScreen;
    std::weak_ptr<platform::WebView> weakView;
    {
        auto screen = storyScreen();
        weakScreen = screen;
        weakView = screen->view;
        navigate(*screen, "zz://Test.later?requestId=5");
    }
    runUntilIdle();
    EXPECT_FALSE(LaterCommand::newest.expired());
    EXPECT_TRUE(weakScreen.expired());
    EXPECT_TRUE(weakView.expired());
    // Its answer now has nowhere to go, and nothing fails.
    LaterCommand::newest.lock()->successResponse(Value("late"));
    EXPECT_TRUE(LaterCommand::newest.expired());
}

// The page is replaced while an answer is pending. The new page reuses request id 1, so the id
// alone cannot tell the two answers apart. Only the command from the current page is delivered.
TEST_F(BridgeTest, AnswerForAReplacedPageIsDropped) {
    auto screen = storyScreen();
    navigate(*screen, "zz://Test.later?requestId=1");
    auto first = LaterCommand::newest.lock();

    // The screen loads the next story; its page reuses request id 1.
    screen->view->loadRequest("file:///data/package/index.html?digest=cd34");
    screen->view->finishLoad();
    runUntilIdle();
    navigate(*screen, "zz://Test.later?requestId=1");
    auto second = LaterCommand::newest.lock();
    screen->view->clearRecords();

    // The answers are given in page order, yet only the second reaches the view.
    first->successResponse(Value("old story"));
    second->successResponse(Value("new story"));
    EXPECT_EQ(takeScripts(*screen),
              std::vector<std::string>{"Api.clientCallback( '1', 'new story' );"});
    EXPECT_FALSE(first->pageIsCurrent());
}

// The command pops its own screen while being dispatched. Its answer and the queue call still
// reach the page, because the pop happens only on the next run of the loop.
TEST_F(BridgeTest, CommandRemovingItsScreenDoesItAfterTheDispatch) {
    auto nav = std::make_shared<ui::NavigationController>();
    platform().window().setRootViewController(nav);
    platform().window().makeKeyAndVisible();
    // A base controller goes in first, so popping the story screen leaves exactly one.
    nav->pushViewController(std::make_shared<ui::ViewController>(), false);
    std::weak_ptr<HostScreen> weak;
    {
        auto screen = storyScreen();
        weak = screen;
        nav->pushViewController(screen, false);
        runUntilIdle();
        EXPECT_FALSE(navigate(*screen, "zz://Test.back?requestId=2"));
        EXPECT_EQ(takeScripts(*screen),
                  (std::vector<std::string>{"Api.clientCallback( '2', 'leaving' );",
                                            "Api.queueReady()"}));
    }
    // The deferred pop runs here; after it the screen has no owner left.
    runUntilIdle();
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace velmo::testing
