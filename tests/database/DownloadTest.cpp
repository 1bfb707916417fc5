// Replacing the configuration database by a download from a local server.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>

#include "database/DatabaseFixtures.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "qxkernel/Database/QXDatabaseManager.h"
#include "qxkernel/Utility/QXGzip.h"
#include "support/HeadlessTest.h"
#include "support/LocalServer.h"
#include "support/TempDir.h"

namespace velmo::testing {
namespace {

// A gzip body that takes a while to inflate (128 MiB of zeros, an eighth of
// a megabyte on the wire); made once, by the tests that ask for it.
const std::string& slowToInflate() {
    // Built on first call and kept: 128 << 20 = 134217728 zero bytes compressed once, and
    // gzipDeflate's result dereferenced.
    static const std::string body = *gzipDeflate(std::string(std::size_t{128} << 20, '\0'));
    return body;
}

// Delegate that records each callback in order, for the tests to compare against.
struct RecordingDelegate : QXDatabaseManagerDelegate {
    std::vector<std::string> events;  // consecutive progress calls count once
    // Every (received, expected) pair, in the order it came.
    std::vector<std::pair<std::int64_t, std::int64_t>> progress;
    // One entry per finish; an empty optional means success.
    std::vector<std::optional<QXError>> finishes;
    // Optional hook run on the interim callback, so a test can act on the interim manager.
    std::function<void(QXDatabaseManager&)> onInterim;
    // Every callback came on the thread that runs the main loop.
    bool allOnMainThread = true;

    void databaseUpdateDidStart() override { events.push_back("start"); }
    void databaseUpdateHasReceivedBytes(std::int64_t received, std::int64_t expected) override {
        noteThread();
        // Runs of progress collapse to one event, so the event list does not depend on how many
        // chunks arrived.
        if (events.empty() || events.back() != "progress")
            events.push_back("progress");
        progress.emplace_back(received, expected);
    }
    void databaseUpdateCompletedToInterimDatabase(QXDatabaseManager& interim) override {
        noteThread();
        events.push_back("interim");
        if (onInterim)
            onInterim(interim);
    }
    void databaseUpdateDidFinishWithError(const std::optional<QXError>& error) override {
        noteThread();
        events.push_back("finish");
        finishes.push_back(error);
    }
    // Once a callback comes off the main thread, this stays false.
    void noteThread() { allOnMainThread = allOnMainThread && platform::mainLoop().isMainThread(); }
    // The body counts as complete when the last received count equals the expected one; with an
    // unannounced length (-1) this never holds.
    bool bodyComplete() const {
        return !progress.empty() && progress.back().first == progress.back().second;
    }
};

class DownloadTest : public HeadlessTest {
  protected:
    // Builds the served files: a 5-item, version-8 database titled "New ", its gzip form, and a
    // write-ahead-log copy. The working config.db is a 3-item, version-7 database titled "Old ".
    // The working bytes are kept so tests can tell whether they were replaced.
    void SetUp() override {
        HeadlessTest::SetUp();
        std::string source = sources_.file("new.db");
        writeConfigDatabase(source, ConfigFixture().withItems(5).withVersion(8).withTitles("New "));
        newDatabase_ = fileBytes(source);
        gzipped_ = *gzipDeflate(std::string_view(newDatabase_));
        std::string walSource = sources_.file("wal.db");
        writeConfigDatabase(
            walSource,
            ConfigFixture().withItems(5).withVersion(8).withTitles("New ").inWriteAheadLogMode());
        walDatabase_ = fileBytes(walSource);

        // Every route records the request before answering.
        server_ = std::make_unique<LocalServer>([this](httplib::Server& s) {
            s.Get("/db", [this](const httplib::Request& req, httplib::Response& res) {
                record(req);
                res.set_content(newDatabase_, "application/octet-stream");
            });
            s.Get("/db.gz", [this](const httplib::Request& req, httplib::Response& res) {
                record(req);
                res.set_content(gzipped_, "application/octet-stream");
            });
            s.Get("/slow.gz", [this](const httplib::Request& req, httplib::Response& res) {
                record(req);
                res.set_content(slowToInflate(), "application/octet-stream");
            });
            s.Get("/wal.db", [this](const httplib::Request& req, httplib::Response& res) {
                record(req);
                res.set_content(walDatabase_, "application/octet-stream");
            });
            // No Content-Length is sent: the whole database goes out as one chunk.
            s.Get("/unannounced", [this](const httplib::Request& req, httplib::Response& res) {
                record(req);
                res.set_chunked_content_provider(
                    "application/octet-stream", [this](size_t, httplib::DataSink& sink) {
                        sink.write(newDatabase_.data(), newDatabase_.size());
                        sink.done();
                        return true;
                    });
            });
            s.Get("/garbage", [this](const httplib::Request& req, httplib::Response& res) {
                record(req);
                res.set_content(std::string(2048, 'g'), "application/octet-stream");
            });
            s.Get("/empty", [this](const httplib::Request& req, httplib::Response& res) {
                record(req);
                res.set_content("", "application/octet-stream");
            });
            // The number in the path becomes the status, with no body.
            s.Get(R"(/status/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
                record(req);
                res.status = std::stoi(req.matches[1]);
            });
        });

        workingPath_ = documentsPath("config.db");
        writeConfigDatabase(workingPath_,
                            ConfigFixture().withItems(3).withVersion(7).withTitles("Old "));
        // Stamped like a shipped copy: never fresh.
        platform::files::setModificationDate(workingPath_, 0);
        workingBytes_ = fileBytes(workingPath_);
        manager_ = QXDatabaseManager::initWithName("config");
        delegate_ = std::make_shared<RecordingDelegate>();
    }

    void TearDown() override {
        // The manager is released while the server still runs.
        manager_.reset();
        server_.reset();
        HeadlessTest::TearDown();
    }

    // Handlers run on the server's threads, so the count and the header are kept under the mutex.
    void record(const httplib::Request& req) {
        std::lock_guard lock(mutex_);
        ++requests_;
        userAgent_ = req.get_header_value("User-Agent");
    }
    int requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }

    // Starts a forced update and runs the loop until it has finished.
    std::optional<QXError> download(const std::string& path) {
        QXError error;
        // The error is filled only on failure and printed if the start is refused.
        EXPECT_TRUE(manager_->updateWithUrl(server_->url(path), true, delegate_, &error))
            << error.localizedDescription;
        EXPECT_TRUE(manager_->updateInProgress());
        EXPECT_TRUE(runUntil([&] { return !delegate_->finishes.empty(); }));
        // Exactly one finish per update.
        EXPECT_EQ(delegate_->finishes.size(), 1u);
        EXPECT_FALSE(manager_->updateInProgress());
        // Gives the finish's error. Success and "no finish arrived" both come back as no value;
        // the expectations above catch the second.
        return delegate_->finishes.empty() ? std::nullopt : delegate_->finishes.back();
    }

    bool temporaryDirectoryIsEmpty() {
        // Downloads stage their files here; an empty directory means all of them were removed.
        return std::filesystem::is_empty(platform().directories().temporary());
    }

    // Files a download staged beside the working file and left there.
    std::vector<std::string> stagedLeftovers() {
        std::vector<std::string> names;
        for (const auto& entry :
             std::filesystem::directory_iterator(platform().directories().documents())) {
            std::string name = entry.path().filename().string();
            if (name.starts_with("config.db.download"))
                names.push_back(name);
        }
        return names;
    }

    // Turns the main loop one task at a time (never waiting for the worker)
    // until the whole body has arrived and then `settle` of real time has
    // passed. Answers whether the update ran all that time without reaching
    // the interim step: the loop turned while the body was being worked on.
    bool turnWhileTheBodyIsWorkedOn(std::chrono::milliseconds settle) {
        using Clock = std::chrono::steady_clock;
        // Gives up after 60 seconds with false.
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        std::optional<Clock::time_point> arrived;
        while (Clock::now() < deadline) {
            loop().post([] {});  // something is always due: runOnce never blocks
            loop().runOnce();
            // Any sign the update has moved past the body (it stopped, finished, or reached
            // interim) counts as false.
            if (!manager_->updateInProgress() || !delegate_->finishes.empty() ||
                std::find(delegate_->events.begin(), delegate_->events.end(), "interim") !=
                    delegate_->events.end()) {
                return false;
            }
            if (!arrived && delegate_->bodyComplete())
                arrived = Clock::now();
            // True once the settle time has passed since the body completed.
            if (arrived && Clock::now() - *arrived >= settle)
                return true;
        }
        return false;
    }

    // Holds the source database files the server's bodies are read from.
    TempDir sources_;
    std::string newDatabase_, gzipped_, walDatabase_;
    std::unique_ptr<LocalServer> server_;
    std::mutex mutex_;
    int requests_ = 0;
    std::string userAgent_;
    // workingBytes_ is the working file before any download, for checking that failures left it
    // untouched.
    std::string workingPath_, workingBytes_;
    std::shared_ptr<QXDatabaseManager> manager_;
    std::shared_ptr<RecordingDelegate> delegate_;
};

TEST_F(DownloadTest, PlainAndGzipBodiesReplaceTheWorkingFile) {
    for (std::string path : {"/db", "/db.gz"}) {
        SCOPED_TRACE(path);
        // Each round restores the old working file and starts a new manager, since the previous
        // round replaced the file.
        writeFileBytes(workingPath_, workingBytes_);
        manager_ = QXDatabaseManager::initWithName("config");
        delegate_ = std::make_shared<RecordingDelegate>();

        EXPECT_EQ(download(path), std::nullopt);
        EXPECT_EQ(delegate_->events,
                  (std::vector<std::string>{"start", "progress", "interim", "finish"}));
        // Progress counts the bytes on the wire against the announced length.
        std::int64_t wire = path == "/db" ? newDatabase_.size() : gzipped_.size();
        // For "/db.gz" both numbers are the compressed size, not the inflated one.
        EXPECT_EQ(delegate_->progress.back(), std::make_pair(wire, wire));

        // The working file is the downloaded database, stored inflated.
        EXPECT_EQ(fileBytes(workingPath_), newDatabase_);
        EXPECT_EQ(manager_->version(), 8);
        EXPECT_EQ(countRows(workingPath_, "content_items"), 5);
        ASSERT_TRUE(manager_->database());
        EXPECT_TRUE(manager_->isContentItemsValid());
        // The last sync is stamped with the loop's current time when the update finishes.
        EXPECT_EQ(manager_->lastSync(), Date{loop().now()});
        EXPECT_TRUE(temporaryDirectoryIsEmpty());
    }
}

TEST_F(DownloadTest, AStatusOtherThan200EndsWithCode10AndLeavesTheWorkingFile) {
    for (int status : {304, 404, 500}) {
        SCOPED_TRACE(status);
        delegate_ = std::make_shared<RecordingDelegate>();
        auto error = download("/status/" + std::to_string(status));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain, "com.qenvo.database.ErrorDomain");
        EXPECT_EQ(error->code, 10);
        EXPECT_EQ(error->localizedDescription,
                  "Database download failed with status code " + std::to_string(status));
        // A failed status gives only "finish", with no start, and the working file, version and
        // staleness stay as they were.
        EXPECT_EQ(delegate_->events, std::vector<std::string>{"finish"});
        EXPECT_EQ(fileBytes(workingPath_), workingBytes_);
        EXPECT_EQ(manager_->version(), 7);
        EXPECT_FALSE(manager_->isDataFresh());
        runUntilIdle();  // the client lets go of the answer's body
        EXPECT_TRUE(temporaryDirectoryIsEmpty());
    }
}

TEST_F(DownloadTest, ABodyThatIsNotADatabaseFailsWithCode20AndLeavesNoTemporaryFile) {
    platform::LogCapture log;
    auto error = download("/garbage");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, 20);
    const std::string prefix = "Could not open downloaded database at temporary location ";
    // rfind(prefix, 0) == 0 checks that the message starts with the prefix; the rest is the
    // temporary path.
    ASSERT_EQ(error->localizedDescription.rfind(prefix, 0), 0u) << error->localizedDescription;
    std::string temporary = error->localizedDescription.substr(prefix.size());
    // The download's own name (file name and time), inside the private temporary directory.
    EXPECT_EQ(temporary.rfind(platform().directories().temporary() + "/config.db", 0), 0u);
    // The temporary file named in the message is gone.
    EXPECT_FALSE(platform::files::exists(temporary));
    EXPECT_TRUE(temporaryDirectoryIsEmpty());
    EXPECT_TRUE(log.contains("ERROR"));
    // The same message is logged as an error.
    EXPECT_TRUE(log.contains(error->localizedDescription));
    EXPECT_EQ(fileBytes(workingPath_), workingBytes_);
    EXPECT_TRUE(manager_->isContentItemsValid());
}

TEST_F(DownloadTest, AnEmptyBodyIsNoData) {
    auto error = download("/empty");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, 10);
    // An empty body gives code 10 and leaves the working file.
    EXPECT_EQ(error->localizedDescription, "No data received for database");
    EXPECT_EQ(fileBytes(workingPath_), workingBytes_);
    EXPECT_TRUE(temporaryDirectoryIsEmpty());
}

TEST_F(DownloadTest, ASecondUpdateWhileOneRunsFailsWithCode11AndLeavesTheFirstAlone) {
    ASSERT_TRUE(manager_->updateWithUrl(server_->url("/db"), true, delegate_));
    auto second = std::make_shared<RecordingDelegate>();
    QXError error;
    EXPECT_FALSE(manager_->updateWithUrl(server_->url("/garbage"), true, second, &error));
    // The second call is refused at once with code 11, and the running update keeps its own
    // delegate.
    EXPECT_EQ(error.code, 11);
    EXPECT_EQ(error.localizedDescription, "Another update operation is already in progress");
    EXPECT_EQ(manager_->delegate(), delegate_);

    ASSERT_TRUE(runUntil([&] { return !delegate_->finishes.empty(); }));
    EXPECT_EQ(delegate_->finishes.back(), std::nullopt);
    EXPECT_TRUE(second->events.empty());
    EXPECT_EQ(fileBytes(workingPath_), newDatabase_);
    // The refused call never reached the server: one request in all.
    EXPECT_EQ(requests(), 1);
}

TEST_F(DownloadTest, FreshDataStartsNoDownloadUnlessForced) {
    platform::files::setModificationDate(workingPath_, loop().now() - 59 * 60);
    manager_ = QXDatabaseManager::initWithName("config");
    manager_->setSyncPeriod(3600);

    // The error is preset so the test can see that the call left it alone.
    QXError error{"untouched", -5, "", std::nullopt};
    // The file is 59 minutes old with a 3600 s period, so it is fresh and an unforced update does
    // nothing.
    EXPECT_FALSE(manager_->updateWithUrl(server_->url("/db"), false, delegate_, &error));
    EXPECT_EQ(error.domain, "untouched");  // no error for "nothing to do"
    EXPECT_FALSE(manager_->updateInProgress());
    runUntilIdle();
    EXPECT_EQ(requests(), 0);

    EXPECT_EQ(download("/db"), std::nullopt);  // forced
    EXPECT_EQ(requests(), 1);
}

TEST_F(DownloadTest, WhatTheDelegateWritesIntoTheInterimDatabaseReachesTheWorkingCopy) {
    // A downloaded file in write-ahead-log mode keeps fresh writes beside it
    // until its connection closes: they must still be in the bytes that
    // replace the working copy.
    for (std::string path : {"/db.gz", "/wal.db"}) {
        SCOPED_TRACE(path);
        delegate_ = std::make_shared<RecordingDelegate>();
        // Bytes written into the interim database's configuration, to be found later in the
        // working copy.
        const Bytes merged{'<', 'm', 'e', 'r', 'g', 'e', 'd', '/', '>'};
        std::string interimPath;
        delegate_->onInterim = [&](QXDatabaseManager& interim) {
            interimPath = interim.path();
            EXPECT_EQ(interim.version(), 8);
            EXPECT_TRUE(interim.persistConfiguration(merged));
        };
        EXPECT_EQ(download(path), std::nullopt);
        EXPECT_EQ(manager_->retrieveConfiguration(), merged);
        EXPECT_EQ(countRows(workingPath_, "content_items"), 5);
        // The configuration database keeps the plain journal.
        EXPECT_EQ(firstValue(workingPath_, "pragma journal_mode"), "delete");
        // The interim file is removed once its contents are in place.
        EXPECT_FALSE(platform::files::exists(interimPath));
        EXPECT_TRUE(temporaryDirectoryIsEmpty());
    }
}

TEST_F(DownloadTest, ACancelledUpdateTellsNoOneAndAnotherCanStart) {
    ASSERT_TRUE(manager_->updateWithUrl(server_->url("/db"), true, delegate_));
    auto cancelled = manager_->cancelUpdate();
    ASSERT_TRUE(cancelled);
    // Cancelling hands the code-12 error back to the caller; the delegate hears nothing, not even
    // "start".
    EXPECT_EQ(cancelled->code, 12);
    EXPECT_EQ(cancelled->localizedDescription, "Update operation was canceled");
    EXPECT_FALSE(manager_->updateInProgress());
    runUntilIdle();
    EXPECT_TRUE(delegate_->events.empty());
    EXPECT_EQ(fileBytes(workingPath_), workingBytes_);
    // With nothing running, cancelling gives no error.
    EXPECT_EQ(manager_->cancelUpdate(), std::nullopt);  // nothing runs now

    EXPECT_EQ(download("/db"), std::nullopt);
    EXPECT_EQ(fileBytes(workingPath_), newDatabase_);
}

TEST_F(DownloadTest, CancellingFromTheInterimCallbackKeepsTheWorkingFile) {
    delegate_->onInterim = [&](QXDatabaseManager&) { manager_->cancelUpdate(); };
    ASSERT_TRUE(manager_->updateWithUrl(server_->url("/db"), true, delegate_));
    runUntilIdle();
    // Cancelling from the interim callback stops the update before "finish", and the working file
    // is kept.
    EXPECT_EQ(delegate_->events, (std::vector<std::string>{"start", "progress", "interim"}));
    EXPECT_EQ(fileBytes(workingPath_), workingBytes_);
    EXPECT_TRUE(manager_->isContentItemsValid());
    EXPECT_TRUE(temporaryDirectoryIsEmpty());
}

TEST_F(DownloadTest, TheBodyIsOpenedOnAWorkerThreadAndTheDelegateHearsOnTheMainThread) {
    std::mutex lock;
    std::vector<bool> logLinesOnMain;
    // The sink records the thread of each matching line; the previous sink is returned and put
    // back after the download.
    platform::LogSink previous = platform::setLogSink([&](std::string_view line) {
        // The failure's own line, not the update's summary of it.
        if (line.find("Could not open downloaded database") != std::string_view::npos &&
            line.find("Database update from") == std::string_view::npos) {
            std::lock_guard guard(lock);
            logLinesOnMain.push_back(platform::mainLoop().isMainThread());
        }
    });
    auto error = download("/garbage");
    platform::setLogSink(std::move(previous));

    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, 20);
    // Exactly one such line was logged, and it came off the main thread.
    EXPECT_EQ(logLinesOnMain, std::vector<bool>{false});
    EXPECT_TRUE(delegate_->allOnMainThread);

    delegate_ = std::make_shared<RecordingDelegate>();
    EXPECT_EQ(download("/db.gz"), std::nullopt);
    EXPECT_EQ(delegate_->events,
              (std::vector<std::string>{"start", "progress", "interim", "finish"}));
    EXPECT_TRUE(delegate_->allOnMainThread);
}

TEST_F(DownloadTest, StoppingWhileALargeBodyInflatesLeavesTheWorkingFileAndNoFiles) {
    // Cancelled, or the manager goes, while the worker inflates.
    for (bool managerGoes : {false, true}) {
        SCOPED_TRACE(managerGoes ? "manager goes" : "cancelled");
        manager_ = QXDatabaseManager::initWithName("config");
        delegate_ = std::make_shared<RecordingDelegate>();
        ASSERT_TRUE(manager_->updateWithUrl(server_->url("/slow.gz"), true, delegate_));

        // The main loop keeps turning after the last byte has arrived.
        ASSERT_TRUE(turnWhileTheBodyIsWorkedOn(std::chrono::milliseconds(20)));
        if (managerGoes) {
            // The manager is destroyed while the update runs.
            manager_.reset();
        } else {
            auto cancelled = manager_->cancelUpdate();
            ASSERT_TRUE(cancelled);
            EXPECT_EQ(cancelled->code, 12);
        }
        runUntilIdle();

        // The update stopped before "interim" and "finish", so the delegate heard only the start
        // and the progress.
        EXPECT_EQ(delegate_->events, (std::vector<std::string>{"start", "progress"}));
        EXPECT_EQ(fileBytes(workingPath_), workingBytes_);
        EXPECT_TRUE(temporaryDirectoryIsEmpty());
        EXPECT_TRUE(stagedLeftovers().empty());
    }
    // The next update goes through.
    manager_ = QXDatabaseManager::initWithName("config");
    delegate_ = std::make_shared<RecordingDelegate>();
    EXPECT_EQ(download("/db.gz"), std::nullopt);
    EXPECT_EQ(fileBytes(workingPath_), newDatabase_);
    EXPECT_TRUE(stagedLeftovers().empty());
}

TEST_F(DownloadTest, AFailedConnectionHandsOverTheClientsOwnError) {
    RefusingPort refusing;
    QXError error;
    // The start still succeeds; the connection failure shows only as a finish.
    ASSERT_TRUE(manager_->updateWithUrl(refusing.url("/db"), true, delegate_, &error));
    ASSERT_TRUE(runUntil([&] { return !delegate_->finishes.empty(); }));
    auto failure = delegate_->finishes.back();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->domain, QXDatabaseManagerError::kHttpDomain);
    // The finish carries the HTTP client's own domain and CannotConnect code.
    EXPECT_EQ(failure->code, platform::HttpError::CannotConnect);
    EXPECT_EQ(fileBytes(workingPath_), workingBytes_);
}

TEST_F(DownloadTest, AnAddressThatCannotBeFetchedIsRefusedAtOnce) {
    QXError error;
    // A file URL is refused synchronously with code 10; no delegate is kept and no callback
    // follows.
    EXPECT_FALSE(manager_->updateWithUrl("file:///etc/passwd", true, delegate_, &error));
    EXPECT_EQ(error.code, 10);
    EXPECT_EQ(error.localizedDescription,
              "Unable to initiate database download for file:///etc/passwd");
    EXPECT_FALSE(manager_->updateInProgress());
    EXPECT_FALSE(manager_->delegate());
    runUntilIdle();
    EXPECT_TRUE(delegate_->events.empty());
}

TEST_F(DownloadTest, BodiesAreBoundedOnTheWireAndWhenInflated) {
    manager_->setMaxDownloadBytes(1024);
    // A 1024-byte wire limit is smaller than the database, so the transfer fails as TooLarge.
    auto tooLong = download("/db");
    ASSERT_TRUE(tooLong);
    EXPECT_EQ(tooLong->code, platform::HttpError::TooLarge);

    manager_->setMaxDownloadBytes(QXDatabaseManager::kDefaultMaxDownloadBytes);
    // The inflated limit is set one byte below the database size, so inflating "/db.gz" fails with
    // code 10.
    manager_->setMaxInflatedBytes(newDatabase_.size() - 1);
    delegate_ = std::make_shared<RecordingDelegate>();
    auto bomb = download("/db.gz");
    ASSERT_TRUE(bomb);
    EXPECT_EQ(bomb->code, 10);
    EXPECT_EQ(bomb->localizedDescription, "Downloaded database inflates to more than " +
                                              std::to_string(newDatabase_.size() - 1) + " bytes");
    EXPECT_EQ(fileBytes(workingPath_), workingBytes_);
    EXPECT_TRUE(temporaryDirectoryIsEmpty());
}

TEST_F(DownloadTest, WithoutAnAnnouncedLengthProgressCarriesMinusOne) {
    EXPECT_EQ(download("/unannounced"), std::nullopt);
    ASSERT_FALSE(delegate_->progress.empty());
    EXPECT_EQ(delegate_->progress.back().first, static_cast<std::int64_t>(newDatabase_.size()));
    // Without an announced length the expected count is -1, and the received count is the whole
    // database.
    EXPECT_EQ(delegate_->progress.back().second, -1);
    EXPECT_EQ(fileBytes(workingPath_), newDatabase_);
}

TEST_F(DownloadTest, TheRequestNamesTheApplication) {
    EXPECT_EQ(download("/db"), std::nullopt);
    auto& bundle = platform().bundle();
    std::string name = bundle.infoString("CFBundleName");
    std::string version = bundle.infoString("CFBundleVersion");
    std::lock_guard lock(mutex_);
    // The agent is "name version" from the bundle, or a fixed name when either value is missing.
    EXPECT_EQ(userAgent_, name.empty() || version.empty() ? "Qenvo" : name + " " + version);
}

TEST_F(DownloadTest, AFirstDownloadCreatesTheWorkingFile) {
    platform::files::remove(workingPath_);
    manager_ = QXDatabaseManager::initWithName("config");
    // With no working file the manager has no connection until the download creates it.
    EXPECT_FALSE(manager_->database());
    EXPECT_EQ(download("/db"), std::nullopt);
    EXPECT_TRUE(manager_->database());
    EXPECT_EQ(manager_->version(), 8);
}

}  // namespace
}  // namespace velmo::testing
