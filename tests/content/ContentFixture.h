#pragma once

// The fixture of the content store tests: a headless platform pinned to
// en_US and UTC and a fresh content database in its documents directory. The
// stores (saved items, read status, the migration hook, the configuration)
// live in the platform's context, so each test starts with empty ones.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/Database/ContentItem.h"
#include "Classes/Database/WritableDatabaseManager.h"
#include "support/HeadlessTest.h"

namespace velmo::testing {

// One row of content_items; fields left unset are NULL.
struct ItemRow {
    std::int64_t id = 0;
    std::optional<std::int64_t> parent{};
    std::optional<std::int64_t> detail{};
    std::optional<std::string> title{};
    std::optional<std::string> tags{};
    std::optional<std::string> digest{};
    std::optional<std::int64_t> pubDate{};
    std::optional<std::int64_t> displayOrder{};
    std::optional<std::int64_t> sortMethod{};
    std::optional<std::string> subtitle{};
    std::optional<std::string> componentName{};
    std::optional<std::string> appUniqueKey{};
    std::optional<std::string> extraData{};
    std::optional<std::string> keywords{};
};

// One row of content_item_details.
struct DetailRow {
    std::int64_t id = 0;
    std::optional<std::string> excerpt{};
    std::optional<std::string> html{};
    std::optional<std::string> sourceUrl{};
    std::optional<std::string> imageCaption{};
    std::int64_t duration = 0;
};

class ContentTest : public HeadlessTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The content database of this test (made on first use).
    const std::shared_ptr<WritableDatabaseManager>& db();
    // Lets the content database go (items keep only a weak reference).
    void closeDatabase() { db_.reset(); }
    void insert(const ItemRow& row);
    void insert(const DetailRow& row);
    // Runs SQL of the test's own on the content database; fails the test
    // when it fails.
    void exec(const std::string& sql);
    // The first column of the query's first row as text, through the
    // database's own connection; none when there is none.
    std::optional<std::string> firstValue(const std::string& sql);

    static std::vector<std::int64_t> ids(const ContentItemList& items);
    static std::vector<std::int64_t> ids(const std::optional<ContentItemList>& items);

  private:
    std::shared_ptr<WritableDatabaseManager> db_;
};

}  // namespace velmo::testing
