// A start after a run that was killed: what the run was writing is
// removed, and a configuration whose content was not yet imported is
// imported before the lists read it.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Files.h"
#include "startup/StartupFixture.h"

namespace velmo::testing {
namespace {

// Fixture for starts that follow a run killed mid-write; it adds only a downloaded configuration
// and a listing of the documents directory to StartupTest.
class InterruptedRunTest : public StartupTest {
  protected:
    // DatabaseURL points back at the test server, so each download comes from the same place. The
    // SyncPeriod of 3600 is what makes AnImportLeftUndoneByAKilledRunRunsAtTheNextStart see fresh
    // data and skip the download.
    Dictionary downloadedSettings() {
        return Dictionary{
            {"ConfigDatabase", Value(Dictionary{{"DatabaseURL", Value(server_->url("/Velmo.db"))},
                                                {"SyncPeriod", Value(3600)}})},
            {"Reachability", Value(Dictionary{{"TestHost", Value("127.0.0.1")}})}};
    }

    std::vector<std::string> documentNames() {
        // Sorted so that a comparison does not depend on the order the directory iterator returns
        // entries in.
        std::vector<std::string> names;
        for (const auto& entry :
             std::filesystem::directory_iterator(platform().directories().documents()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(InterruptedRunTest, WhatAKilledRunWasWritingInDocumentsIsRemovedAtTheNextStart) {
    // A complete first start followed by a restart gives a finished installation to plant
    // leftovers in.
    serveDownload(downloadedSettings(), 5);
    auto delegate = launch();
    ASSERT_TRUE(runUntil([&] { return mainScreenShown(); }, 10));
    restartProcess(delegate);

    // Names the next start must delete: hidden atomic-write temporaries, a numbered download and a
    // copy in progress. Each gets 1024 bytes so that a size check cannot mistake it for empty.
    const std::vector<std::string> leftovers = {".Velmo.db.download-1.Ab12Cd",
                                                "Velmo.db.download-1", "Velmo.db.copying",
                                                ".ArchivedContentItems.plist.x1Y2z3"};
    // Look-alikes the cleanup must leave alone: a download suffix that is not a number, an empty
    // suffix, and unrelated plain and hidden files.
    const std::vector<std::string> kept = {"notes.txt", ".hidden", "Velmo.db.download-x",
                                           "Velmo.db.download-"};
    for (const auto& name : leftovers)
        platform::files::writeAtomically(documentsPath(name), std::string(1024, 'x'));
    for (const auto& name : kept)
        platform::files::writeAtomically(documentsPath(name), "mine");
    // Snapshot of the working copy, taken to show that the cleanup never touches it.
    const std::string workingBefore = fileBytes(workingPath());

    delegate = launch();
    ASSERT_TRUE(runUntil([&] { return mainScreenShown(); }, 10));
    for (const auto& name : leftovers)
        EXPECT_FALSE(platform::files::exists(documentsPath(name))) << name;
    for (const auto& name : kept)
        EXPECT_EQ(platform::files::read(documentsPath(name)), "mine") << name;
    EXPECT_EQ(fileBytes(workingPath()), workingBefore);
    // The 5 rows imported by the first start are still there, so the cleanup did not make the
    // start import again.
    EXPECT_EQ(countContentItems(contentPath()), 5);
}

TEST_F(InterruptedRunTest, TheImportIsDueFromBeforeTheReplacementUntilItHasCommitted) {
    serveDownload(downloadedSettings(), 5);
    const std::string shipped = fileBytes(shippedPath());
    std::vector<std::string> steps;
    // Records each write of the import flag. "YES" means it was raised and null means it was
    // removed. Comparing the working copy with the shipped bytes tells whether the download had
    // replaced it yet.
    preferences().setWriteObserver([&](const std::string& key, const Value& value) {
        if (key != "_ContentImportDue")
            return;
        if (value.stringOr("") == "YES") {
            // Still the shipped copy: the download has not replaced it yet.
            steps.push_back(fileBytes(workingPath()) == shipped ? "due before replacement"
                                                                : "due after replacement");
        } else if (value.isNull()) {
            steps.push_back("done with " + std::to_string(countContentItems(contentPath())) +
                            " rows");
        }
    });
    auto delegate = launch();
    ASSERT_TRUE(runUntil([&] { return mainScreenShown(); }, 10));
    // Cleared before the lambda's captured locals (steps, shipped) go out of scope, since later
    // writes would reach dangling references.
    preferences().setWriteObserver({});
    // The flag is raised before the replacement and removed only after all 5 rows are in, so a
    // kill at any point between leaves it set.
    EXPECT_EQ(steps, (std::vector<std::string>{"due before replacement", "done with 5 rows"}));
}

TEST_F(InterruptedRunTest, AnImportLeftUndoneByAKilledRunRunsAtTheNextStart) {
    serveDownload(downloadedSettings(), 5);
    auto delegate = launch();
    ASSERT_TRUE(runUntil([&] { return mainScreenShown(); }, 10));
    ASSERT_EQ(countContentItems(contentPath()), 5);

    // Killed after a newer download replaced the working copy and before
    // its import committed: the configuration holds 8 rows, the content 5.
    restartProcess(delegate);
    // A configuration database with 8 rows, copied over the working copy while the content keeps
    // 5. Together with the raised flag, this reproduces the killed state.
    std::string newer = bundle_.file("newer.db");
    writeConfigDatabase(newer, downloadedSettings(), 8);
    ASSERT_TRUE(platform::files::copy(newer, workingPath()));
    preferences().setObject("_ContentImportDue", Value("YES"));
    // Flushed so the flag is in the stored preferences the next launch reads.
    preferences().synchronize();

    // The data is fresh: no download, but the import runs before the main screen.
    const int requestsBefore = downloadRequests();
    delegate = launch();
    ASSERT_TRUE(runUntil([&] { return mainScreenShown(); }, 10));
    // No new request shows the SyncPeriod still counts the data as fresh, so the 8 rows can only
    // come from the pending import.
    EXPECT_EQ(downloadRequests(), requestsBefore);
    EXPECT_EQ(countContentItems(contentPath()), 8);
    EXPECT_FALSE(preferences().hasStoredValue("_ContentImportDue"));
}

}  // namespace
}  // namespace velmo::testing
