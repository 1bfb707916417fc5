// The desktop reader's ads from the sample backend's ad server, under a
// virtual display: the launch ad drawn over the window until the reader
// closes it with the button the window draws (focused for the keyboard),
// the list's banners drawn in their rows, and a rich-media ad drawn as a
// web view on a story page. What is drawn is read through the automation
// (ad-views), what was asked from the ad server's own record.

#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include "desktop/DesktopSession.h"
#include "platform/PropertyList.h"

namespace velmo::testing {
namespace {

// The stored preferences of a reader past its first-use screens, so the
// start may show a launch ad.
Dictionary pastFirstUse() {
    auto info = plist::readFile(std::string(VELMO_BUNDLE_DIR) + "/Info.plist");
    std::string version;
    if (info && info->dictionary())
        version = info->dictionary()->get("CFBundleVersion").stringOr("");
    return Dictionary{{"_ApplicationVersion", Value(version)},
                      {"SHOW_COLOR_CHOOSER", Value("NO")},
                      {"SHOW_FTUE_HELP_OVERLAY", Value("NO")}};
}

// The first ad view that matches, from an "ad-views" answer.
std::optional<Dictionary> adViewWhere(const Dictionary& answer,
                                      const std::function<bool(const Dictionary&)>& matches) {
    if (const Array* views = answer.get("adViews").array()) {
        for (const auto& view : *views) {
            if (view.dictionary() && matches(*view.dictionary()))
                return *view.dictionary();
        }
    }
    return std::nullopt;
}

// Asks for the ad views until one matches; none after `seconds`.
std::optional<Dictionary> waitForAdView(DesktopSession& reader, double seconds,
                                        const std::function<bool(const Dictionary&)>& matches) {
    for (double waited = 0; waited <= seconds; waited += 0.5) {
        auto answer = reader.command({{"do", "ad-views"}});
        if (!isDone(answer))
            return std::nullopt;
        if (auto found = adViewWhere(answer, matches))
            return found;
        reader.command({{"do", "advance"}, {"seconds", 0.5}});
    }
    return std::nullopt;
}

bool drawnAs(const Dictionary& view, const char* kind, const char* holds) {
    return view.get("shows") == Value(kind) && view["view"][holds].boolValue() &&
           view["view"]["drawn"].boolValue();
}

TEST(DesktopAdsTest, DrawsTheLaunchAdListBannersAndARichMediaPageAd) {
    VELMO_SKIP_WITHOUT_DISPLAY();
    DesktopSession reader("phone", {}, pastFirstUse());
    ASSERT_TRUE(reader.started()) << reader.failure();
    httplib::Client backend(reader.backendAddress());
    auto setMode = [&](const std::string& mode) {
        auto answer = backend.Post("/_control/adserver?mode=" + mode);
        return answer && answer->status == 200;
    };
    ASSERT_TRUE(setMode("image"));

    // The launch ad: its picture drawn over the window, then its close
    // button, which takes the keyboard focus; pressing it lets the start end.
    ASSERT_TRUE(isDone(reader.command({{"do", "launch"}}))) << reader.transcript();
    auto launchAd = waitForAdView(reader, 60, [](const Dictionary& view) {
        return view.get("interstitial").boolValue() && view.get("showing").boolValue() &&
               drawnAs(view, "image", "image") && view.get("closeButton").boolValue();
    });
    ASSERT_TRUE(launchAd) << "no launch ad drawn\n" << reader.transcript();
    EXPECT_TRUE(launchAd->get("closeButtonFocused").boolValue()) << reader.transcript();
    EXPECT_NE(launchAd->get("lastRequest").stringOr("").find(reader.backendAddress()),
              std::string::npos)
        << "the ad server's address was not that of the backend\n"
        << reader.transcript();
    ASSERT_TRUE(isDone(reader.command({{"do", "ad-close"}}))) << reader.transcript();
    auto closed = reader.command({{"do", "ad-views"}});
    EXPECT_FALSE(adViewWhere(closed, [](const Dictionary& view) {
        return view.get("showing").boolValue();
    })) << reader.transcript();
    ASSERT_TRUE(reader.waitForState(
        [](const Dictionary& state) {
            return state.get("launchAd").isNull() && !state["app"]["launching"].boolValue();
        },
        60))
        << reader.transcript();
    reader.backToMainScreen();
    ASSERT_TRUE(reader.waitForState(mainScreenUp, 30)) << reader.transcript();

    // The list's ad rows: each row's banner cell asked and its picture is
    // drawn in the row.
    // (The list banners' zones are 102 and those of the sections.)
    auto banner = waitForAdView(reader, 60, [](const Dictionary& view) {
        const std::string asked = view.get("lastRequest").stringOr("");
        return !view.get("interstitial").boolValue() && drawnAs(view, "image", "image") &&
               view["view"]["onScreen"].boolValue() &&
               (asked.find("zone=102") != std::string::npos ||
                asked.find("zone=112") != std::string::npos ||
                asked.find("zone=113") != std::string::npos);
    });
    EXPECT_TRUE(banner) << "no list banner drawn\n" << reader.transcript();

    // A story's page ad as rich media: the ad's own web view over the page.
    ASSERT_TRUE(setMode("richmedia"));
    auto listed = reader.waitForState(
        [](const Dictionary& state) {
            const Array* rows = state.get("rows").array();
            return rows && rows->size() > 1;
        },
        30);
    ASSERT_TRUE(listed) << reader.transcript();
    int story = -1;
    const Array& rows = *listed->get("rows").array();
    for (std::size_t i = 0; i < rows.size() && story < 0; ++i) {
        if (rows[i]["digest"].isString() && !rows[i]["ad"].boolValue())
            story = static_cast<int>(i);
    }
    ASSERT_GE(story, 0) << reader.transcript();
    ASSERT_TRUE(isDone(reader.command({{"do", "tap-row"}, {"row", story}}))) << reader.transcript();
    // (The article banner's zone is 103.)
    auto pageAd = waitForAdView(reader, 90, [](const Dictionary& view) {
        return view.get("lastRequest").stringOr("").find("zone=103") != std::string::npos &&
               drawnAs(view, "richmedia", "webView");
    });
    EXPECT_TRUE(pageAd) << "no rich-media page ad drawn\n" << reader.transcript();

    // The window made wider than high turns the device, and back. (The
    // presenters hearing of it is the core's to test.)
    auto turned = reader.command({{"do", "window"}, {"width", 800}, {"height", 420}});
    ASSERT_TRUE(isDone(turned)) << reader.transcript();
    EXPECT_TRUE(turned.get("landscape").boolValue()) << reader.transcript();
    auto back = reader.command({{"do", "window"}, {"width", 320}, {"height", 640}});
    ASSERT_TRUE(isDone(back)) << reader.transcript();
    EXPECT_FALSE(back.get("landscape").boolValue()) << reader.transcript();

    // Every request reached the sample backend's ad server.
    auto asked = backend.Get("/adserver/requests.json");
    ASSERT_TRUE(asked && asked->status == 200);
    auto exchange = nlohmann::json::parse(asked->body);
    EXPECT_GE(exchange["requests"].size(), 3u) << exchange.dump();
    EXPECT_GE(exchange["imageFetches"].get<int>(), 2) << exchange.dump();
    ASSERT_TRUE(isDone(reader.command({{"do", "quit"}}, std::chrono::seconds(60))));
}

}  // namespace
}  // namespace velmo::testing
