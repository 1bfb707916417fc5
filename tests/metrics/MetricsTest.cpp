// The metrics page: readiness probing on the virtual clock, paths before and
// after readiness, the phone model once per process, and configurations that
// allow no metrics.

#include <gtest/gtest.h>

#include "platform/Log.h"
#include "qxkernel/Metrics/QXMetrics.h"
#include "qxkernel/Utility/QXConfigManager.h"
#include "support/HeadlessTest.h"
#include "support/ScriptCallReader.h"

namespace velmo::testing {
namespace {

// The page the configuration names; each test expects the view to load exactly this address.
constexpr const char* kPage = "http://127.0.0.1:8780/metrics/index.html";
// The readiness probe. Any non-empty answer used here (true, 1, yes) counts as ready, and an empty
// one does not.
constexpr const char* kProbe = "metricsFunctionsLoaded();";
// Sent once the page is ready, at most once per process.
constexpr const char* kPhoneModel = "recordPhoneModel(\"Apple/iPhone/640x1136/7.0\");";

class MetricsTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // An empty property id is accepted here; ConfigurationsWithoutMetrics shows that a
        // non-empty one disables metrics.
        configure(Dictionary{{"GAWebPropertyId", Value("")}, {"MetricsHTML", Value(kPage)}});
    }

    static void configure(const Dictionary& metrics) {
        // Replaces the whole configuration with the Metrics section plus a reachability test host
        // of 127.0.0.1.
        QXConfigManager::configureWithDictionary(Dictionary{
            {"Metrics", Value(metrics)},
            {"Reachability", Value(Dictionary{{"TestHost", Value("127.0.0.1")}})},
        });
    }

    // The page's web view; `ready` tells whether its functions answer the probe.
    std::shared_ptr<platform::HeadlessWebView> makeMetrics(bool ready) {
        auto metrics = QXMetrics::instance();
        EXPECT_TRUE(metrics);
        auto view = std::static_pointer_cast<platform::HeadlessWebView>(metrics->webView());
        // Set before any probe runs, since the first probe comes 2 seconds after creation.
        view->answerScript(kProbe, ready ? "true" : "");
        return view;
    }

    static std::vector<std::string> scriptsOtherThanProbes(const platform::HeadlessWebView& view) {
        std::vector<std::string> scripts;
        for (const auto& script : view.scripts()) {
            if (script != kProbe)
                scripts.push_back(script);
        }
        return scripts;
    }

    static std::size_t probeCount(const platform::HeadlessWebView& view) {
        // Probes are the scripts equal to kProbe, counted as the total minus all the rest.
        return view.scripts().size() - scriptsOtherThanProbes(view).size();
    }
};

// Probes come at 2, 4 and 6 seconds. The probe at 8 gets an answer, and the phone model follows.
// No probe runs after that, so the count stays at 4.
TEST_F(MetricsTest, LoadsThePageHiddenAndProbesEveryTwoSecondsUntilItAnswers) {
    auto view = makeMetrics(false);
    ASSERT_EQ(view->loads().size(), 1u);
    EXPECT_EQ(view->loads()[0].url, kPage);
    EXPECT_TRUE(view->isHidden());

    advance(1.9);
    EXPECT_EQ(probeCount(*view), 0u);
    advance(0.1);
    EXPECT_EQ(probeCount(*view), 1u);
    advance(2.0);
    advance(2.0);
    EXPECT_EQ(probeCount(*view), 3u);
    EXPECT_FALSE(QXMetrics::instance()->isReady());

    view->answerScript(kProbe, "1");
    advance(2.0);
    EXPECT_TRUE(QXMetrics::instance()->isReady());
    EXPECT_EQ(scriptsOtherThanProbes(*view), std::vector<std::string>{kPhoneModel});
    // Ready: no more probes.
    advance(10);
    EXPECT_EQ(probeCount(*view), 4u);
}

TEST_F(MetricsTest, PathsBeforeReadinessAreRetriedEverySecondWhileOnline) {
    auto view = makeMetrics(false);
    QXMetrics::instance()->recordContentView("detail");
    QXMetrics::instance()->recordContentView("/Menu/Top Stories");
    // By 4.5 seconds the probes at 2 and 4 have failed, and neither path has been sent.
    advance(4.5);
    EXPECT_TRUE(scriptsOtherThanProbes(*view).empty());

    view->answerScript(kProbe, "yes");
    // The probe at 6 s answers; the retries at 7 s find the page ready.
    advance(2.0);
    EXPECT_EQ(scriptsOtherThanProbes(*view), std::vector<std::string>{kPhoneModel});
    advance(1.0);
    // The path recorded without a leading slash, "detail", is sent as "/detail".
    EXPECT_EQ(scriptsOtherThanProbes(*view),
              (std::vector<std::string>{kPhoneModel, "recordContentView(\"/detail\");",
                                        "recordContentView(\"/Menu/Top Stories\");"}));
}

// A path recorded while offline before readiness is not sent later: after 3 seconds only the phone
// model has gone out.
TEST_F(MetricsTest, PathsBeforeReadinessAreDroppedOffline) {
    auto view = makeMetrics(true);
    platform().setOffline(true);
    QXMetrics::instance()->recordContentView("/Lost");
    platform().setOffline(false);
    advance(3.0);
    EXPECT_EQ(scriptsOtherThanProbes(*view), std::vector<std::string>{kPhoneModel});
}

TEST_F(MetricsTest, PhoneModelGoesOncePerProcessAcrossShutdowns) {
    auto first = makeMetrics(true);
    advance(2.1);
    EXPECT_EQ(scriptsOtherThanProbes(*first), std::vector<std::string>{kPhoneModel});

    QXMetrics::shutdown();
    // The new instance loads the page and probes again, but it does not send the phone model a
    // second time.
    auto second = makeMetrics(true);
    EXPECT_NE(second, first);
    ASSERT_EQ(second->loads().size(), 1u);
    EXPECT_EQ(second->loads()[0].url, kPage);
    advance(2.1);
    EXPECT_TRUE(QXMetrics::instance()->isReady());
    EXPECT_TRUE(scriptsOtherThanProbes(*second).empty());

    QXMetrics::instance()->recordContentView("/SavedArticles");
    // Once the page is ready, a path goes out at once, without advancing the clock.
    EXPECT_EQ(scriptsOtherThanProbes(*second),
              std::vector<std::string>{"recordContentView(\"/SavedArticles\");"});
}

TEST_F(MetricsTest, ShutdownDropsPendingRetriesAndProbes) {
    auto view = makeMetrics(false);
    QXMetrics::instance()->recordContentView("/Early");
    std::weak_ptr<platform::HeadlessWebView> weakView = view;
    // The test drops its own reference, so the expiry below shows that shutdown released the view.
    view.reset();
    QXMetrics::shutdown();
    EXPECT_TRUE(weakView.expired());
    EXPECT_FALSE(QXMetrics::hasInstance());
    // Pending probes and retries from the old instance do not create a new one.
    advance(5);
    EXPECT_FALSE(QXMetrics::hasInstance());
}

TEST_F(MetricsTest, HostilePathStaysInsideItsLiteral) {
    auto view = makeMetrics(true);
    advance(2.1);
    // Holds a quote, a semicolon, parentheses, a backslash and a newline.
    const std::string path = "/x\"); stealCookies(); (\"\\\n";
    QXMetrics::instance()->recordContentView(path);
    auto scripts = scriptsOtherThanProbes(*view);
    ASSERT_EQ(scripts.size(), 2u);
    // scripts[0] is the phone model. Parsing the call back must give one argument equal to the
    // path, so the escaping kept it inside a single string.
    auto call = readScriptCall(scripts[1]);
    ASSERT_TRUE(call) << scripts[1];
    EXPECT_EQ(call->function, "recordContentView");
    EXPECT_EQ(call->arguments, (std::vector<std::optional<std::string>>{path}));
}

TEST_F(MetricsTest, ConfigurationsWithoutMetrics) {
    struct Case {
        const char* name;
        std::optional<Dictionary> section;
        const char* logged;  // a fragment of the log, or "" for nothing
    };
    const Case cases[] = {
        {"no section", std::nullopt,
         "Metrics configuration section missing from ConfigManager.  Metrics will be broken."},
        {"property id",
         Dictionary{{"GAWebPropertyId", Value("UA-1")}, {"MetricsHTML", Value(kPage)}},
         "InvalidArgumentException: GAWebPropertyId is no longer supported - use MetricsHTML "
         "instead."},
        {"empty page", Dictionary{{"MetricsHTML", Value("")}}, ""},
        {"no page", Dictionary{}, ""},
    };
    for (const auto& c : cases) {
        // Shut down first so that instance() tries to build anew for each case.
        QXMetrics::shutdown();
        if (c.section) {
            configure(*c.section);
        } else {
            QXConfigManager::configureWithDictionary(Dictionary{{"Other", Value(1)}});
        }
        platform::LogCapture log;
        EXPECT_FALSE(QXMetrics::instance()) << c.name;
        EXPECT_FALSE(QXMetrics::hasInstance()) << c.name;
        if (*c.logged)
            EXPECT_TRUE(log.contains(c.logged)) << c.name;
        else
            EXPECT_TRUE(log.lines().empty()) << c.name;
    }
    // The next call tries again.
    configure(Dictionary{{"MetricsHTML", Value(kPage)}});
    // A failed build is not remembered: with a page configured, the next call succeeds.
    EXPECT_TRUE(QXMetrics::instance());
}

TEST_F(MetricsTest, ResetSessionDeletesOnlyTheVisitCookies) {
    auto& cookies = platform().cookies();
    cookies.setCookie({"__utma", "1", ".example.com"});
    cookies.setCookie({"__utmb", "2", ".example.com"});
    cookies.setCookie({"__utmc", "3", ".example.com"});
    cookies.setCookie({"__utmc", "4", "other.example"});
    // Deletes __utmb and __utmc in every domain and keeps __utma.
    QXMetrics::resetSession();
    ASSERT_EQ(cookies.cookies().size(), 1u);
    EXPECT_EQ(cookies.cookies()[0].name, "__utma");
}

TEST_F(MetricsTest, DeviceDescription) {
    EXPECT_EQ(QXMetrics::deviceInfoString(), "Apple/iPhone/640x1136/7.0");
    platform().device().scale = 0;
    platform().device().screenSize = {320.7, 480.2};
    // With a zero scale the result is the point size itself, truncated rather than rounded: 320.7
    // by 480.2 gives 320x480.
    EXPECT_EQ(QXMetrics::deviceInfoString(), "Apple/iPhone/320x480/7.0");
    platform().device().systemVersion.clear();
    // An empty system version drops the size and version and names the model Unknown.
    EXPECT_EQ(QXMetrics::deviceInfoString(), "Apple/Unknown");
}

}  // namespace
}  // namespace velmo::testing
