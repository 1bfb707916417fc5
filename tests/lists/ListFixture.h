#pragma once

// Shared content of the list tests: a small content tree, a second version
// of it as a later download would bring it, and a story viewer stand-in.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/Database/ContentItem.h"
#include "lists/ArticleViewer.h"
#include "lists/DataSource.h"
#include "platform/ui/ViewController.h"
#include "support/ContentDatabaseTest.h"

namespace velmo::testing {

// root 1 → topics 2 → topstories 100 (stories 1001-1003), politics 101
// (1010), a list without key 102 (1020), a group "features" 103 whose
// children are 1030-1031.
std::vector<ContentRow> firstContent();
// The same keys under new ids: topstories is 150 with 2001-2002, the keyless
// list 102 has 2020, features is gone.
std::vector<ContentRow> secondContent();

std::vector<std::string> titlesOf(const DataSource::Rows& rows);
std::vector<std::int64_t> idsOf(const DataSource::Rows& rows);

// Records what a data source sets on it.
class RecordingViewer : public ui::ViewController, public ArticleViewer {
  public:
    std::string className() const override { return "RecordingViewer"; }
    void setViewerDelegate(std::weak_ptr<DataSource> dataSource) override {
        delegate = std::move(dataSource);
    }
    void setContentItem(std::shared_ptr<ContentItem> shown) override { item = std::move(shown); }
    void setPreviousEnabled(bool enabled) override { previousEnabled = enabled; }
    void setNextEnabled(bool enabled) override { nextEnabled = enabled; }

    std::weak_ptr<DataSource> delegate;
    std::shared_ptr<ContentItem> item;
    std::optional<bool> previousEnabled;
    std::optional<bool> nextEnabled;
};

// Counts "kDataSourceUpdatedNotif" per sender.
class UpdateCounter {
  public:
    explicit UpdateCounter(platform::NotificationCenter& center);
    int countFor(const DataSource& dataSource) const;
    int total() const { return static_cast<int>(senders_.size()); }

  private:
    std::vector<const void*> senders_;
    platform::ObserverRegistration registration_;
};

class ListTest : public ContentDatabaseTest {
  protected:
    void SetUp() override {
        ContentDatabaseTest::SetUp();
        ASSERT_TRUE(importRows(firstContent()));
    }
    std::shared_ptr<ContentItem> itemWithKey(const std::string& key) {
        return ContentItemDAO(db()).contentItemForAppUniqueKey(key);
    }
    std::shared_ptr<ContentItem> itemWithId(std::int64_t id) {
        return ContentItemDAO(db()).contentItemForId(Value(id));
    }
};

}  // namespace velmo::testing
