// Downloads a hostile server could send: files that would hold the reader or
// wipe its content, stalls, and failures that must be logged with their
// reason. The working copy stays as it was in every case.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "configdb/HostileConfigDatabase.h"
#include "database/DatabaseFixtures.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "qxkernel/Database/QXDatabaseManager.h"
#include "qxkernel/Database/QXDownloadedDatabaseCheck.h"
#include "qxkernel/Utility/QXGzip.h"
#include "support/HeadlessTest.h"
#include "support/LocalServer.h"
#include "support/TempDir.h"

namespace velmo::testing {
namespace {

// Collects what the manager reports for one update. The outer optional of finish stays empty until
// the finish callback runs, which is what update() waits on; an empty inner value would mean the
// update succeeded, and a held one is the error it ended with.
struct Outcome : QXDatabaseManagerDelegate {
    bool interim = false;
    std::optional<std::optional<QXError>> finish;

    // Marks that the update got as far as the interim database before writing the configuration
    // into it.
    void databaseUpdateCompletedToInterimDatabase(QXDatabaseManager& downloaded) override {
        interim = true;
        // The reader writes its merged configuration here: a trigger of the
        // file must not fire.
        downloaded.persistConfiguration(Bytes{'<', 'p', '/', '>'});
    }
    void databaseUpdateDidFinishWithError(const std::optional<QXError>& error) override {
        finish = error;
    }
};

class HostileDownloadTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The local server answers five kinds of request: stored bodies by name under /file/, a
        // 500 status, a redirect back to itself, a body that breaks off early, and a response held
        // for 90 seconds.
        server_ = std::make_unique<LocalServer>([this](httplib::Server& s, LocalServer& self) {
            s.Get(R"(/file/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
                // at() throws for a name missing from bodies_, so every test stores its body
                // before requesting /file/<name>.
                res.set_content(bodies_.at(req.matches[1]), "application/octet-stream");
            });
            s.Get("/status",
                  [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
            s.Get("/loop", [](const httplib::Request&, httplib::Response& res) {
                res.set_redirect("/loop");
            });
            s.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
                // The response declares 1 MiB but sends only 15 bytes: the provider writes the
                // header text once and returns false, which ends the transfer.
                res.set_content_provider(1 << 20, "application/octet-stream",
                                         [](size_t, size_t, httplib::DataSink& sink) {
                                             sink.write("SQLite format 3", 15);
                                             return false;  // the connection drops
                                         });
            });
            s.Get("/stall", [&self](const httplib::Request&, httplib::Response& res) {
                self.hold(std::chrono::seconds(90));
                res.set_content("late", "text/plain");
            });
        });
        // The working copy holds 4 items titled "Old "; its date is set before its bytes are
        // captured, and expectWorkingCopyKept compares against those exact bytes.
        workingPath_ = documentsPath("config.db");
        writeConfigDatabase(workingPath_, ConfigFixture().withItems(4).withTitles("Old "));
        platform::files::setModificationDate(workingPath_, 0);
        workingBytes_ = fileBytes(workingPath_);
        // The manager is created only once the working copy is in place.
        manager_ = QXDatabaseManager::initWithName("config");
    }

    void TearDown() override {
        // The manager is released before the server, the reverse of the order SetUp created them
        // in.
        manager_.reset();
        server_.reset();
        HeadlessTest::TearDown();
    }

    // A good downloaded file turned into the hostile kind, served at /file/<name>.
    std::string serveHostile(const configdb::HostileDatabase& kind) {
        // Each kind gets its own source file: a good database of 6 items titled "New ", which
        // makeHostile then alters in place.
        std::string path = sources_.file(std::string(kind.name) + ".db");
        writeConfigDatabase(path, ConfigFixture().withItems(6).withTitles("New "));
        auto failure = configdb::makeHostile(path, kind);
        // gtest builds the message only when the check fails, so *failure is read only when it
        // holds a value.
        EXPECT_FALSE(failure) << *failure;
        bodies_[std::string(kind.name)] = fileBytes(path);
        return path;
    }

    std::shared_ptr<Outcome> update(const std::string& path) {
        auto outcome = std::make_shared<Outcome>();
        // runUntil keeps the test's loop running until the finish callback has fired; the outcome
        // is returned even if that wait failed, and callers assert on finish before reading it.
        EXPECT_TRUE(manager_->updateWithUrl(server_->url(path), true, outcome));
        EXPECT_TRUE(runUntil([&] { return outcome->finish.has_value(); }));
        return outcome;
    }

    void expectWorkingCopyKept() {
        // Four checks, in order: the working copy's bytes are unchanged, the manager still reports
        // valid items, the working copy still has 4 rows, and nothing is left in the temporary
        // directory.
        EXPECT_EQ(fileBytes(workingPath_), workingBytes_);
        EXPECT_TRUE(manager_->isContentItemsValid());
        EXPECT_EQ(countRows(workingPath_, "content_items"), 4);
        EXPECT_TRUE(std::filesystem::is_empty(platform().directories().temporary()));
    }

    TempDir sources_;
    std::map<std::string, std::string> bodies_;
    std::unique_ptr<LocalServer> server_;
    std::string workingPath_, workingBytes_;
    std::shared_ptr<QXDatabaseManager> manager_;
};

TEST_F(HostileDownloadTest, AFileThatCouldHoldOrWipeTheReaderIsRefusedAndTheWorkingCopyStays) {
    // Each hostile kind must be refused with kInvalidDownload and a description that starts with
    // the refusal prefix and contains that kind's own refusal text.
    for (const auto& kind : configdb::hostileDatabases()) {
        SCOPED_TRACE(std::string(kind.name));
        serveHostile(kind);
        platform::LogCapture log;
        auto outcome = update("/file/" + std::string(kind.name));
        // This asserts that finish is set and holds an error, and it stops the case before either
        // optional is dereferenced.
        ASSERT_TRUE(outcome->finish && *outcome->finish);
        const QXError& error = **outcome->finish;
        EXPECT_EQ(error.code, QXDatabaseManagerError::kInvalidDownload);
        EXPECT_TRUE(error.localizedDescription.starts_with("Downloaded database refused: "))
            << error.localizedDescription;
        EXPECT_NE(error.localizedDescription.find(kind.refusal), std::string::npos)
            << error.localizedDescription;
        // Refused before the reader writes into it.
        EXPECT_FALSE(outcome->interim);
        // The logged URL is matched only up to /file/, the part every kind shares.
        EXPECT_TRUE(log.contains("Database update from " + server_->url("/file/")));
        expectWorkingCopyKept();
    }
}

TEST_F(HostileDownloadTest, TheCheckPassesAGoodFileAndGzippedHostileFilesAreRefusedToo) {
    std::string good = sources_.file("good.db");
    writeConfigDatabase(good, ConfigFixture().withItems(6));
    // A freshly written file and the bundled database both pass the check with no reason given.
    EXPECT_EQ(checkDownloadedDatabase(good), std::nullopt);
    EXPECT_EQ(checkDownloadedDatabase(std::string(VELMO_BUNDLE_DIR) + "/Velmo.db"), std::nullopt);

    const auto& endless = *configdb::hostileDatabaseNamed("endless-view");
    // The endless-view file is gzipped before serving, so it is checked only after inflation and
    // must still be refused.
    bodies_["endless.gz"] = *gzipDeflate(std::string_view(fileBytes(serveHostile(endless))));
    auto outcome = update("/file/endless.gz");
    ASSERT_TRUE(outcome->finish && *outcome->finish);
    EXPECT_EQ((*outcome->finish)->code, QXDatabaseManagerError::kInvalidDownload);
    expectWorkingCopyKept();
}

TEST_F(HostileDownloadTest, EveryFailedDownloadIsLoggedWithItsReason) {
    struct Case {
        const char* path;
        const char* reason;
    };
    const Case cases[] = {
        {"/status", "Database download failed with status code 500"},
        {"/loop", "too many HTTP redirects"},
        {"/cut", "(com.qenvo.http.ErrorDomain"},
        {"/file/bomb", "inflates to more than 4096 bytes"},
    };
    // 1 MiB of zeros compresses to a small body, but with the limit set to 4096 its inflated size
    // exceeds it, so the log reason names 4096.
    bodies_["bomb"] = *gzipDeflate(std::string(1 << 20, '\0'));
    manager_->setMaxInflatedBytes(4096);
    for (const auto& each : cases) {
        SCOPED_TRACE(each.path);
        platform::LogCapture log;
        auto outcome = update(each.path);
        ASSERT_TRUE(outcome->finish && *outcome->finish);
        bool logged = false;
        for (const auto& entry : log.entries()) {
            // logged becomes true once any entry is a kernel error that names this URL as failed
            // and carries the case's reason.
            logged =
                logged || (entry.level == platform::LogLevel::Error && entry.category == "kernel" &&
                           entry.text.find("Database update from " + server_->url(each.path) +
                                           " failed") != std::string::npos &&
                           entry.text.find(each.reason) != std::string::npos);
        }
        // On failure, every captured line is printed.
        EXPECT_TRUE(logged) << ::testing::PrintToString(log.lines());
        expectWorkingCopyKept();
    }
}

TEST_F(HostileDownloadTest, AServerThatSendsNothingFailsAfterTheStallLimitNotTheWholeTimeOut) {
    // The whole exchange may take 600 s; 30 s of silence end it (the server
    // would answer after 90 s).
    platform::LogCapture log;
    auto outcome = update("/stall");
    ASSERT_TRUE(outcome->finish && *outcome->finish);
    // The failure is the HTTP layer's TimedOut code rather than kInvalidDownload, because no body
    // ever arrives to be checked.
    EXPECT_EQ((*outcome->finish)->code, platform::HttpError::TimedOut);
    EXPECT_TRUE(log.contains("Database update from " + server_->url("/stall") + " failed"));
    expectWorkingCopyKept();
}

}  // namespace
}  // namespace velmo::testing
