// The web views' identification string, read once from a throw-away view.

#include <gtest/gtest.h>

#include "platform/WebUserAgent.h"
#include "support/HeadlessTest.h"

namespace velmo::testing {
namespace {

using WebUserAgentTest = HeadlessTest;

TEST_F(WebUserAgentTest, ReadOnceAndKeptForTheProcess) {
    std::vector<std::string> answers;
    platform::WebUserAgent::read([&](const std::string& agent) { answers.push_back(agent); });
    platform::WebUserAgent::read([&](const std::string& agent) { answers.push_back(agent); });
    auto views = platform().webViews();
    ASSERT_EQ(views.size(), 1u);
    EXPECT_TRUE(views[0]->isHidden());
    views[0]->answerScript("navigator.userAgent", "Mozilla/5.0 (Velmo)");
    views.clear();
    runUntilIdle();
    EXPECT_EQ(answers, (std::vector<std::string>{"Mozilla/5.0 (Velmo)", "Mozilla/5.0 (Velmo)"}));
    EXPECT_EQ(platform::WebUserAgent::current(), "Mozilla/5.0 (Velmo)");
    // The throw-away view is gone, and no other is made for a later read.
    EXPECT_TRUE(platform().webViews().empty());
    platform::WebUserAgent::read([&](const std::string& agent) { answers.push_back(agent); });
    runUntilIdle();
    EXPECT_EQ(answers.size(), 3u);
    EXPECT_TRUE(platform().webViews().empty());
}

TEST_F(WebUserAgentTest, EmptyAnswerIsNotKept) {
    std::string answer = "unset";
    platform::WebUserAgent::read([&](const std::string& agent) { answer = agent; });
    runUntilIdle();
    EXPECT_EQ(answer, "");
    EXPECT_FALSE(platform::WebUserAgent::current());
}

}  // namespace
}  // namespace velmo::testing
