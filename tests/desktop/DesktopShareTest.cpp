// A person shares a story to the sample Twitter from the desktop reader:
// the account added in the reader's own Twitter settings (a desktop has no
// system settings that hold one), access granted, the story's share menu,
// the composer, and the tweet that reaches the service.

#include <gtest/gtest.h>
#include <httplib.h>

#include "desktop/DesktopSession.h"
#include "platform/Json.h"

namespace velmo::testing {
namespace {

// The row of the list on screen with that title.
std::optional<int> rowTitled(const Dictionary& state, const std::string& title) {
    if (const Array* rows = state.get("rows").array()) {
        for (std::size_t i = 0; i < rows->size(); ++i)
            if ((*rows)[i]["title"] == Value(title))
                return static_cast<int>(i);
    }
    return std::nullopt;
}

bool frontIs(const Dictionary& state, const char* screen) {
    return state.get("front") == Value(screen);
}

TEST(DesktopShareTest, AddsATwitterAccountInTheSettingsAndTweetsAStory) {
    VELMO_SKIP_WITHOUT_DISPLAY();
    DesktopSession reader("phone");
    ASSERT_TRUE(reader.started()) << reader.failure();
    ASSERT_TRUE(isDone(reader.command({{"do", "launch"}}))) << reader.transcript();
    ASSERT_TRUE(reader.waitForState(
        [](const Dictionary& state) { return frontIs(state, "HelpOverlayViewController"); }, 90))
        << reader.transcript();
    // The first start's help lies over the radial menu, whose settings
    // button opens the settings.
    ASSERT_TRUE(isDone(reader.command({{"do", "back"}}))) << reader.transcript();
    ASSERT_TRUE(isDone(reader.command({{"do", "button"}, {"name", "settings"}})))
        << reader.transcript();
    auto settings = reader.waitForState(
        [](const Dictionary& state) { return rowTitled(state, "Twitter").has_value(); }, 20);
    ASSERT_TRUE(settings) << reader.transcript();
    ASSERT_TRUE(
        isDone(reader.command({{"do", "tap-row"}, {"row", *rowTitled(*settings, "Twitter")}})));
    ASSERT_TRUE(reader.waitForState(
        [](const Dictionary& state) {
            return frontIs(state, "VelmoTwitterSettingsViewController");
        },
        20))
        << reader.transcript();

    for (const auto& [field, value] : std::vector<std::pair<std::string, std::string>>{
             {"username", "velmoreader"},
             {"token", "velmo-sample-token"},
             {"tokenSecret", "velmo-sample-token-secret"}})
        ASSERT_TRUE(isDone(reader.command({{"do", "field"}, {"name", field}, {"value", value}})))
            << reader.transcript();
    ASSERT_TRUE(isDone(reader.command({{"do", "button"}, {"name", "add"}}))) << reader.transcript();
    ASSERT_TRUE(isDone(reader.command({{"do", "button"}, {"name", "grant"}})))
        << reader.transcript();
    ASSERT_TRUE(isDone(reader.command({{"do", "alert"}, {"button", "OK"}}))) << reader.transcript();
    auto granted = reader.waitForState(
        [](const Dictionary& state) {
            return state["form"]["notes"][0] == Value("Logged in as @velmoreader");
        },
        20);
    ASSERT_TRUE(granted) << reader.transcript();

    // Back to the main list, then a story's share menu.
    reader.backToMainScreen();
    auto listed = reader.waitForState(
        [](const Dictionary& state) {
            const Array* rows = state.get("rows").array();
            return mainScreenUp(state) && rows && rows->size() > 2;
        },
        30);
    ASSERT_TRUE(listed) << reader.transcript();
    int story = -1;
    const Array& rows = *listed->get("rows").array();
    for (std::size_t i = 0; i < rows.size() && story < 0; ++i)
        if (rows[i]["digest"].isString() && !rows[i]["ad"].boolValue())
            story = static_cast<int>(i);
    ASSERT_GE(story, 0) << reader.transcript();
    ASSERT_TRUE(isDone(reader.command({{"do", "tap-row"}, {"row", story}})));
    ASSERT_TRUE(reader.waitForState(
        [](const Dictionary& state) { return frontIs(state, "VelmoMarrowcapViewer"); }, 30))
        << reader.transcript();
    ASSERT_TRUE(isDone(reader.command({{"do", "button"}, {"name", "share"}})))
        << reader.transcript();
    ASSERT_TRUE(isDone(reader.command({{"do", "alert"}, {"button", "Post to Twitter"}})))
        << reader.transcript();
    ASSERT_TRUE(reader.waitForState(
        [](const Dictionary& state) { return frontIs(state, "TWTweetComposeViewController"); }, 20))
        << reader.transcript();
    std::size_t requestsBefore = reader.eventsNamed("request").size();
    ASSERT_TRUE(isDone(reader.command({{"do", "button"}, {"name", "send"}})))
        << reader.transcript();
    auto sent = reader.waitForState(
        [&](const Dictionary&) {
            auto requests = reader.eventsNamed("request");
            for (std::size_t i = requestsBefore; i < requests.size(); ++i)
                if (requests[i]["url"].stringOr("").find("/twitter/1.1/statuses/update.json") !=
                    std::string::npos)
                    return true;
            return false;
        },
        30);
    EXPECT_TRUE(sent) << "the tweet did not go out\n" << reader.transcript();
    // The service took it: signed with the account added in the settings.
    httplib::Client backend(reader.backendAddress());
    std::string described;
    bool kept = false;
    for (int attempt = 0; attempt < 50 && !kept; ++attempt) {
        auto twitter = backend.Get("/_control/twitter");
        ASSERT_TRUE(twitter && twitter->status == 200);
        described = twitter->body;
        auto parsed = json::parse(described);
        const Array* tweets = parsed ? (*parsed)["tweets"].array() : nullptr;
        kept = tweets && tweets->size() == 1 &&
               (*tweets)[0].stringOr("").find("via @velmo_news") != std::string::npos;
        if (!kept)
            reader.command({{"do", "advance"}, {"seconds", 0.2}});
    }
    EXPECT_TRUE(kept) << described;
    ASSERT_TRUE(isDone(reader.command({{"do", "quit"}}, std::chrono::seconds(60))));
}

}  // namespace
}  // namespace velmo::testing
