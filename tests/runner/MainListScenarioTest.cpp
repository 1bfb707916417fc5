// The main list through the headless runner: after the start its rows (the
// stored tag filter's stories) are on screen, and a later download that
// brings other stories changes them while the list stays up.

#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <filesystem>

#include "RunnerHarness.h"
#include "RunnerSession.h"
#include "platform/Json.h"

namespace velmo::testing {
namespace {

constexpr const char* kReimportedTitle = "Harbor Ferry Returns After Storm Repairs";

// A copy of the bundle's database with one more top story, newer than all.
bool writeNewerDatabase(const std::string& path) {
    std::filesystem::copy_file(std::string(VELMO_BUNDLE_DIR) + "/Velmo.db", path,
                               std::filesystem::copy_options::overwrite_existing);
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK;
    const std::string insert =
        "insert into content_items (id, parent_fk, component_name, title, tags, digest, "
        "pub_date, display_order) values (9000, 100, 'detail', '" +
        std::string(kReimportedTitle) +
        "', '|topics|topstories|articles|', 'reimported-9000', 1900000000, 0)";
    ok = ok && sqlite3_exec(db, insert.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

TEST(MainListScenarioTest, RowsShowAfterTheStartAndFollowAReimport) {
    SampleBackend backend;
    ASSERT_TRUE(backend.running());
    TempDir data;
    const std::string newer = data.path() + "/Newer.db";
    ASSERT_TRUE(writeNewerDatabase(newer));

    RunnerSession runner({"--data-dir", data.path() + "/app", "--bundle", VELMO_BUNDLE_DIR,
                          "--backend", backend.url()});
    runner.send("{\"do\":\"launch\"}");
    runner.send("{\"do\":\"advance\",\"seconds\":5}");
    runner.closeFirstUseScreens();
    auto before = runner.storyTitles();
    ASSERT_FALSE(before.empty()) << runner.transcript();
    EXPECT_EQ(std::find(before.begin(), before.end(), kReimportedTitle), before.end());

    // The next download brings the newer database; an hour later the reader
    // comes back to the application.
    httplib::Client control("127.0.0.1", backend.port());
    auto switched = control.Post(("/_control/config?file=" + newer).c_str());
    ASSERT_TRUE(switched && switched->status == 200);
    runner.send("{\"do\":\"advance\",\"seconds\":3700}");
    runner.send("{\"do\":\"background\"}");
    runner.send("{\"do\":\"foreground\"}");
    runner.send("{\"do\":\"advance\",\"seconds\":5}");
    runner.closeFirstUseScreens();

    auto after = runner.storyTitles();
    ASSERT_FALSE(after.empty()) << runner.transcript();
    EXPECT_EQ(after.front(), kReimportedTitle) << runner.transcript();
    EXPECT_EQ(after.size(), before.size() + 1);
}

}  // namespace
}  // namespace velmo::testing
