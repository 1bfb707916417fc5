// The reader started by the headless runner against a sample backend that
// turns hostile: downloaded databases that would hold the reader or wipe its
// content, and streamed answers that would overwrite sections or hold the
// writer. After each, the content is what it was before, and the reader
// goes on answering.

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <iostream>

#include "RunnerHarness.h"
#include "support/ContentFingerprint.h"

namespace velmo::testing {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kStart = {
    R"({"do":"launch"})",
    R"({"do":"advance","seconds":5})",
    R"({"do":"state"})",
    R"({"do":"quit"})",
};

bool isConfigDownload(const Dictionary& event) {
    return event.get("url").stringOr("").find("/config/Velmo.db") != std::string::npos;
}

class HostileWorldScenarioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(backend.running()) << "velmo-backend did not start";
        // A reader with content: one first start.
        auto first = run(base.path(), kStart);
        ASSERT_TRUE(first.finished && first.exitStatus == 0) << first.transcript();
        before = contentFingerprint(base.path() + "/Documents/contentVelmo.db");
        configBefore = contentFingerprint(base.path() + "/Documents/Velmo.db");
        ASSERT_GT(before.items, 100) << before.describe();
    }

    // Runs the reader on a copy of the base data directory, two days later
    // (its configuration is no longer fresh, so the start downloads it).
    RunnerRun runLater(const TempDir& data, const std::vector<std::string>& commands) {
        fs::copy(base.path(), data.path(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        return run(data.path(), commands, {"--start-date", std::to_string(twoDaysLater())});
    }

    RunnerRun run(const std::string& dataDir, const std::vector<std::string>& commands,
                  std::vector<std::string> extra = {}) {
        std::vector<std::string> arguments{"--data-dir",     dataDir,     "--bundle",
                                           VELMO_BUNDLE_DIR, "--backend", backend.url()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return runRunner(arguments, commands);
    }

    void control(const std::string& service, const std::string& query) {
        httplib::Client client("127.0.0.1", backend.port());
        auto answer = client.Post(("/_control/" + service + "?reset=1&" + query).c_str());
        ASSERT_TRUE(answer && answer->status == 200) << query;
    }

    static long long twoDaysLater() {
        using namespace std::chrono;
        return duration_cast<seconds>(system_clock::now().time_since_epoch()).count() + 2 * 86400;
    }

    static void expectMainScreen(const RunnerRun& run) {
        auto state = run.lastState();
        auto stack = stringsOf(state["stack"]);
        ASSERT_FALSE(stack.empty()) << run.transcript();
        EXPECT_EQ(stack.front(), "VelmoViewController") << run.transcript();
        for (const auto& screen : stringsOf(state["presented"]))
            EXPECT_NE(screen, "VelmoLoadingViewController") << run.transcript();
    }

    static bool logged(const RunnerRun& run, const std::string& fragment) {
        return run.indexOf("log", [&](const Dictionary& e) {
            return e.get("line").stringOr("").find(fragment) != std::string::npos;
        }) >= 0;
    }

    // Seconds from the event at `from` to the next "done" after it: how long
    // the reader took to answer the runner once the hostile answer was in.
    static double secondsToNextDone(const RunnerRun& run, int from) {
        for (std::size_t i = from + 1; i < run.events.size(); ++i) {
            if (run.events[i]["event"].stringOr("") == "done")
                return run.eventSeconds[i] - run.eventSeconds[from];
        }
        return -1;
    }

    SampleBackend backend;
    TempDir base;
    ContentFingerprint before, configBefore;
};

TEST_F(HostileWorldScenarioTest, AHostileDownloadedDatabaseLeavesTheContentAndTheReaderGoesOn) {
    // Streamed answers would rewrite rows of their own: none come.
    control("stream", "empty=1");
    for (const char* kind : {"endless-view", "no-content", "wiping-trigger"}) {
        SCOPED_TRACE(kind);
        control("config", std::string("hostile=") + kind);
        TempDir data;
        auto later = runLater(data, kStart);
        ASSERT_TRUE(later.finished) << later.transcript();
        EXPECT_EQ(later.exitStatus, 0) << later.transcript();
        int request = later.indexOf("request", isConfigDownload);
        ASSERT_GE(request, 0) << later.transcript();
        EXPECT_TRUE(logged(later, "Downloaded database refused")) << later.transcript();

        EXPECT_EQ(contentFingerprint(data.path() + "/Documents/contentVelmo.db"), before);
        EXPECT_EQ(contentFingerprint(data.path() + "/Documents/Velmo.db"), configBefore);
        expectMainScreen(later);
        // No "Data Unavailable": the reader shows what it had.
        EXPECT_LT(later.indexOf("alert",
                                [](const Dictionary& e) {
                                    return e.get("title").stringOr("") == "Data Unavailable";
                                }),
                  0);
        std::cout << "[ figure ] " << kind << ": the runner's command answered "
                  << secondsToNextDone(later, request) << " s after the download was asked for\n";

        // And the next start still has its content.
        auto again = run(data.path(), kStart, {"--offline"});
        ASSERT_TRUE(again.finished) << again.transcript();
        expectMainScreen(again);
    }
}

TEST_F(HostileWorldScenarioTest, HostileStreamedItemsAreDroppedAndTheContentStays) {
    const std::vector<std::string> pull = {
        R"({"do":"launch"})",
        R"({"do":"advance","seconds":5})",
        R"({"do":"back"})",  // the second start's first-use colour chooser
        R"({"do":"pull-to-refresh"})",
        R"({"do":"state"})",
        R"({"do":"quit"})",
    };
    // Only hostile items are answered: whatever they did would show.
    for (const char* query : {"empty=1&hijack=1", "empty=1&huge-title=20000000"}) {
        SCOPED_TRACE(query);
        control("stream", query);
        TempDir data;
        fs::copy(base.path(), data.path(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // A restart at once: the configuration is fresh, only the stream is asked.
        auto later = run(data.path(), pull);
        ASSERT_TRUE(later.finished) << later.transcript();
        EXPECT_EQ(later.exitStatus, 0) << later.transcript();
        int streamed = later.indexOf("request", [](const Dictionary& e) {
            return e.get("url").stringOr("").find("/stream/") != std::string::npos;
        });
        ASSERT_GE(streamed, 0) << later.transcript();
        EXPECT_TRUE(logged(later, "Streamed item")) << later.transcript();
        EXPECT_EQ(contentFingerprint(data.path() + "/Documents/contentVelmo.db"), before);
        const Array* rows = later.lastState()["rows"].array();
        ASSERT_TRUE(rows) << later.transcript();
        for (const auto& row : *rows)
            EXPECT_EQ(row["title"].stringOr("").find("hijacked"), std::string::npos);
        std::cout << "[ figure ] " << query << ": the pull answered "
                  << secondsToNextDone(later, streamed) << " s after the stream was asked for\n";
    }
}

}  // namespace
}  // namespace velmo::testing
