// The whole application started by the headless runner against the sample
// backend: first start with and without network, restarts with fresh data,
// with and without network. The data directory is kept between the runs of
// one test, as it is between starts of the installed application.

#include <gtest/gtest.h>

#include <algorithm>

#include "RunnerHarness.h"

namespace velmo::testing {
namespace {

// Every start runs this script: launch, five seconds advanced, one state report without an id (the
// one `lastState` is expected to give back), then quit.
const std::vector<std::string> kStart = {
    R"({"do":"launch"})",
    R"({"do":"advance","seconds":5})",
    R"({"do":"state"})",
    R"({"do":"quit"})",
};

// The match is on the path alone, so a request counts whatever host its URL names, the shipped
// address as well as the test backend's.
bool isConfigDownload(const Dictionary& request) {
    return request.get("url").stringOr("").find("/config/Velmo.db") != std::string::npos;
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Run on the backend's own log, this counts the downloads the backend actually served, apart from
// what the runner reports. For example, "GET /config/Velmo.db" gives 0 offline and 1 after a first
// start.
int countLines(const std::vector<std::string>& log, const std::string& fragment) {
    return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const std::string& line) {
        return line.find(fragment) != std::string::npos;
    }));
}

// The temporary data directory and the backend belong to the fixture and live for the whole test.
// Each `start()` in one test therefore finds what the earlier starts left behind, which is what
// the restart tests depend on.
class StartupScenarioTest : public ::testing::Test {
  protected:
    // A failed assertion in `SetUp` stops the test before any start is attempted.
    void SetUp() override { ASSERT_TRUE(backend.running()) << "velmo-backend did not start"; }

    // The extra arguments go after the base ones, for example `{"--offline"}`. The run is returned
    // even when its expectations fail, so the caller can still read its events and transcript.
    RunnerRun start(std::vector<std::string> extra = {}) {
        std::vector<std::string> arguments{"--data-dir",     data.path(), "--bundle",
                                           VELMO_BUNDLE_DIR, "--backend", backend.url()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        auto run = runRunner(arguments, kStart);
        EXPECT_TRUE(run.finished) << run.transcript();
        EXPECT_EQ(run.exitStatus, 0) << run.transcript();
        return run;
    }

    // The main screen is up: the reader's main screen at the bottom of the
    // navigation stack and no loading screen presented over it.
    static void expectMainScreen(const RunnerRun& run) {
        // An `ASSERT` inside this helper leaves only the helper; the calling test goes on.
        auto state = run.lastState();
        auto stack = stringsOf(state["stack"]);
        ASSERT_FALSE(stack.empty()) << run.transcript();
        EXPECT_EQ(stack.front(), "VelmoViewController") << run.transcript();
        EXPECT_FALSE(contains(stringsOf(state["presented"]), "VelmoLoadingViewController"))
            << run.transcript();
    }

    TempDir data;
    SampleBackend backend;
};

TEST_F(StartupScenarioTest, FirstStartOfflineShowsDataUnavailableAndStaysOnTheLoadingScreen) {
    auto run = start({"--offline"});
    int notice = run.indexOf("alert", [](const Dictionary& e) {
        return e.get("title").stringOr("") == "Data Unavailable";
    });
    // The notice's index is used below to read its message and buttons, so the test stops if the
    // notice is missing.
    ASSERT_GE(notice, 0) << run.transcript();
    EXPECT_EQ(run.events[notice]["message"].stringOr(""),
              "This application must have a network connection on first use. Please visit again "
              "when you are "
              "online.");
    // With no buttons the notice cannot be dismissed, which is why the loading screen is still
    // presented in the final state.
    EXPECT_TRUE(stringsOf(run.events[notice]["buttons"]).empty());

    auto state = run.lastState();
    EXPECT_EQ(state["alert"]["title"].stringOr(""), "Data Unavailable");
    EXPECT_TRUE(contains(stringsOf(state["presented"]), "VelmoLoadingViewController"))
        << run.transcript();
    EXPECT_FALSE(contains(stringsOf(state["stack"]), "VelmoViewController")) << run.transcript();
    EXPECT_LT(run.indexOf("notification",
                          [](const Dictionary& e) {
                              return e.get("name").stringOr("") == "kDatabaseUpdatedNotif";
                          }),
              0);
    // The backend log is read last, after every event check, and must show that no download was
    // made.
    EXPECT_EQ(countLines(backend.stopAndReadLog(), "GET /config/Velmo.db"), 0);
}

TEST_F(StartupScenarioTest, FirstStartDownloadsImportsAndReachesTheMainScreen) {
    auto run = start();
    // `indexOf` gives a negative index when nothing matches. The import notification must come
    // after this index, which orders the download before the import.
    int request = run.indexOf("request", isConfigDownload);
    ASSERT_GE(request, 0) << run.transcript();
    // The application asks for the shipped address; the runner sent it to the test's backend.
    EXPECT_TRUE(run.events[request]["url"].stringOr("").starts_with(
        "http://127.0.0.1:8780/config/Velmo.db"));
    int imported = run.indexOf("notification", [](const Dictionary& e) {
        return e.get("name").stringOr("") == "kDatabaseUpdatedNotif";
    });
    EXPECT_GT(imported, request) << run.transcript();
    EXPECT_LT(run.indexOf("alert",
                          [](const Dictionary& e) {
                              return e.get("title").stringOr("") == "Data Unavailable";
                          }),
              0);
    expectMainScreen(run);
    // The first start downloads the database exactly once.
    EXPECT_EQ(countLines(backend.stopAndReadLog(), "GET /config/Velmo.db"), 1);
}

TEST_F(StartupScenarioTest, RestartWithFreshDataDoesNotDownload) {
    // The first start fills the data directory, so the second one starts with fresh data.
    start();
    auto again = start();
    EXPECT_LT(again.indexOf("request", isConfigDownload), 0) << again.transcript();
    EXPECT_LT(again.indexOf("alert",
                            [](const Dictionary& e) {
                                return e.get("title").stringOr("") == "Network Unavailable";
                            }),
              0);
    expectMainScreen(again);
    // The one download in the log is the first start's; the second start added none.
    EXPECT_EQ(countLines(backend.stopAndReadLog(), "GET /config/Velmo.db"), 1);
}

TEST_F(StartupScenarioTest, RestartOfflineWithDataShowsNetworkUnavailableThenTheMainScreen) {
    start();
    auto offline = start({"--offline"});
    int notice = offline.indexOf("alert", [](const Dictionary& e) {
        return e.get("title").stringOr("") == "Network Unavailable";
    });
    ASSERT_GE(notice, 0) << offline.transcript();
    EXPECT_EQ(offline.events[notice]["message"].stringOr(""),
              "You are currently offline. Some content may be out-of-date or unavailable.");
    // Unlike the first-start notice, this one offers "OK".
    EXPECT_EQ(stringsOf(offline.events[notice]["buttons"]), std::vector<std::string>{"OK"});
    // The notice comes first; the loading screen goes after it.
    int loadingGone = offline.indexOf("dismissed", [](const Dictionary& e) {
        return e.get("screen").stringOr("") == "VelmoLoadingViewController";
    });
    // The loading screen is dismissed only after the notice, so the notice appears over it.
    EXPECT_GT(loadingGone, notice) << offline.transcript();
    expectMainScreen(offline);
    // Offline, nothing is imported again, so no database-updated notification is sent.
    EXPECT_LT(offline.indexOf("notification",
                              [](const Dictionary& e) {
                                  return e.get("name").stringOr("") == "kDatabaseUpdatedNotif";
                              }),
              0);
}

}  // namespace
}  // namespace velmo::testing
