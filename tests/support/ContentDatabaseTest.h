#pragma once

// The fixture for tests of lists and streaming: a headless platform, a fresh
// content database in its documents directory, and an application delegate
// whose database() answers it. Content arrives the way the application gets
// it: rows are written into a configuration-database file and imported
// (WritableDatabaseManager::importDataFromDatabase); importAndAnnounce then
// posts "kDatabaseUpdatedNotif" as the delegate does after a download.
//
//   TEST_F(ContentDatabaseTest, ...) {
//       ASSERT_TRUE(importRows({{.id = 1}, {.id = 10, .parent = 1, .title = "A"}}));
//   }
//
// The process-wide objects the lists touch (configuration, saved items, the
// streaming service, the story-viewer hook, the shared delegate) live in the
// platform's context, so each test starts without them and they go, the
// streaming operations joined, with the platform. Objects that observe
// notifications (data sources, list screens) must be released before
// TearDown.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/Database/WritableDatabaseManager.h"
#include "Classes/QenvoAppDelegateBase.h"
#include "support/HeadlessTest.h"

namespace velmo::testing {

// One content item; a detail (sharing the item's id) is written when
// excerpt, sourceUrl or htmlFragment is set.
struct ContentRow {
    std::int64_t id = 0;
    std::optional<std::int64_t> parent{};
    std::optional<std::string> title{};
    std::optional<std::string> tags{};  // piped: "|topics|world|"
    std::optional<std::string> key{};   // app_unique_key
    std::optional<std::string> digest{};
    std::optional<std::string> component{};
    std::optional<std::int64_t> sortMethod{};
    std::optional<std::string> keywords{};
    std::int64_t pubDate = 0;
    std::int64_t displayOrder = 0;
    std::optional<std::string> excerpt{};
    std::optional<std::string> sourceUrl{};
    std::optional<std::string> htmlFragment{};
};

// A story row with a detail: digest "digest-<id>", a publication time that
// grows with the id, and a source address ending in "/<id>-story".
ContentRow storyRow(std::int64_t id, std::int64_t parent, const std::string& title,
                    const std::string& tags);

// An application delegate that has passed the update decision with the
// given content database.
class ContentTestDelegate : public QenvoAppDelegateBase {
  public:
    void useDatabase(std::shared_ptr<WritableDatabaseManager> database) {
        contentDatabase_ = std::move(database);
        databaseIsUpdated_ = contentDatabase_ != nullptr;
    }
};

class ContentDatabaseTest : public HeadlessTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    const std::shared_ptr<WritableDatabaseManager>& db() { return db_; }
    const std::shared_ptr<ContentTestDelegate>& delegate() { return delegate_; }

    // Replaces every content row by these, through the import.
    bool importRows(const std::vector<ContentRow>& rows);
    // importRows, then "kDatabaseUpdatedNotif" from the delegate.
    void importAndAnnounce(const std::vector<ContentRow>& rows);
    // Writes the rows as a configuration-database file at the path.
    static bool writeSourceDatabase(const std::string& path, const std::vector<ContentRow>& rows);

    // Count of rows the query answers, through the content database.
    std::int64_t count(const std::string& sql);

  private:
    std::shared_ptr<WritableDatabaseManager> db_;
    std::shared_ptr<ContentTestDelegate> delegate_;
    int sources_ = 0;
};

}  // namespace velmo::testing
