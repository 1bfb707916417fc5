#pragma once

// The object behind every list: one root content item of a content
// database, an optional filter over that database, and the ordered rows the
// list shows. It answers the list's questions about sections and rows,
// decides what a selected row opens, and feeds the story viewer with
// previous/next and the swipe list.
//
// When a new content database has been imported ("kDatabaseUpdatedNotif"),
// the data source finds its root again in it (the database root, or the item
// with the root's application unique key), runs its filter again and posts
// "kDataSourceUpdatedNotif" with itself as object.
//
// Rows are handed out as shared immutable snapshots: a list keeps reading the
// snapshot it was given while the data source moves on to a new one. The
// data source's own lock (recursive, since the refresh re-enters the row
// accessors) is held while the rows are built or replaced, through the whole
// refresh and while the root is set at construction. Notifications are
// posted after the lock is released.
//
// Data sources are shared objects made through create(): the observation of
// "kDatabaseUpdatedNotif" holds the data source weakly and ends with it.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Classes/Database/ContentItemDAO.h"
#include "Classes/Database/ContentItemFilter.h"
#include "lists/IndexPath.h"
#include "platform/NotificationCenter.h"
#include "platform/Value.h"

namespace velmo {

namespace ui {
class ViewController;
}
class ArticleViewer;
class ContentItem;
class QXDatabaseManager;

// Posted after a data source refreshed itself for a new content database;
// object: the data source (as DataSource*), no user info.
inline constexpr const char* kDataSourceUpdatedNotif = "kDataSourceUpdatedNotif";

class DataSource : public std::enable_shared_from_this<DataSource> {
  protected:
    // Only create() makes data sources, so every one is shared and observing.
    struct Passkey {
        explicit Passkey() = default;
    };

  public:
    using Rows = std::shared_ptr<const ContentItemList>;

    // On the application's content database, rooted at its database root.
    template <typename T = DataSource>
    static std::shared_ptr<T> create() {
        auto made = std::make_shared<T>(Passkey{});
        made->init();
        return made;
    }
    // On the given database (the application's when none) with the given
    // root (the database root when none). A root that has a parent but no
    // application unique key cannot be found again after a new import: a
    // warning says so in the log.
    template <typename T = DataSource>
    static std::shared_ptr<T> create(std::shared_ptr<QXDatabaseManager> database,
                                     std::shared_ptr<ContentItem> root) {
        auto made = std::make_shared<T>(Passkey{});
        made->initWithDatabaseManager(std::move(database), std::move(root));
        return made;
    }

    explicit DataSource(Passkey) {}
    virtual ~DataSource();
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    // A new data source of this one's own class on the given database and
    // root, as create() makes it: the same duplicate rule and collation over
    // rows of its own. Each subclass answers its own class.
    virtual std::shared_ptr<DataSource> makeSibling(std::shared_ptr<QXDatabaseManager> database,
                                                    std::shared_ptr<ContentItem> root) const {
        return create<DataSource>(std::move(database), std::move(root));
    }

    // ---- Fields ----
    std::shared_ptr<QXDatabaseManager> database() const;
    std::shared_ptr<ContentItem> rootContentItem() const;
    void setRootContentItem(std::shared_ptr<ContentItem> root);
    // A copy of the query object bound to the database.
    ContentItemDAO dao() const;
    std::optional<IndexPath> selectedIndexPath() const;
    bool isFilterApplied() const;
    std::optional<ContentItemFilter> filterParams() const;

    // ---- Rows ----
    // The row list, built on first use from the root's children (never null;
    // an empty list counts as built).
    virtual Rows getAllContentItems();
    // What "below" an item means for this data source: its children.
    virtual std::optional<ContentItemList> getAllContentItemsBelow(
        const std::shared_ptr<ContentItem>& item);
    // Replaces the row list.
    virtual void setAllContentItems(ContentItemList items);
    // Drops the row list; the next read builds it again.
    void clearAllContentItems();
    // Whether a row list is cached (an empty one counts).
    bool hasContentItems() const;

    // The row at the path's row (none when there is no such row).
    virtual std::shared_ptr<ContentItem> contentItemAtIndexPath(const IndexPath& indexPath);
    // Database lookups (a data source of items from elsewhere looks in its
    // own rows).
    virtual std::shared_ptr<ContentItem> contentItemForId(const Value& id) const;
    virtual std::shared_ptr<ContentItem> contentItemForDigest(std::string_view digest) const;
    std::shared_ptr<ContentItem> getContainerContentItemWithKey(std::string_view key) const;
    // The first row with that application unique key.
    std::shared_ptr<ContentItem> contentItemForUniqueKey(std::string_view key);

    // ---- Filtering ----
    // Remembers the filter and makes its result the row list.
    virtual void filterWithParams(const ContentItemFilter& params);
    // Forgets the filter; the row list stays until it is rebuilt.
    void clearFilter();

    // ---- List questions (answered by the article data sources) ----
    // None: the data source does not answer (the list shows one section).
    virtual std::optional<std::int64_t> sectionCount() { return std::nullopt; }
    virtual std::optional<std::string> nameForSection(std::int64_t /*section*/) {
        return std::nullopt;
    }
    virtual std::int64_t dataCountForSection(std::int64_t /*section*/) { return 0; }
    virtual std::optional<std::string> displayTextForElementAtIndexPath(const IndexPath&) {
        return std::nullopt;
    }
    virtual std::optional<std::string> jumpURLForSelectedIndexPath(const IndexPath&) {
        return std::nullopt;
    }
    virtual std::shared_ptr<DataSource> dataSourceForSelectedIndexPath(const IndexPath&) {
        return nullptr;
    }
    virtual std::optional<std::string> formatterNameForSelectedIndexPath(const IndexPath&) {
        return std::nullopt;
    }
    virtual std::shared_ptr<ui::ViewController> viewControllerForSelectedIndexPath(
        const IndexPath&) {
        return nullptr;
    }
    // The screen class (by registered name) a jump address opens in; none:
    // the plain web screen.
    virtual std::optional<std::string> viewControllerForSectionAtIndexPath(const IndexPath&) {
        return std::nullopt;
    }
    // The interface file of the list a group opens in; none: the same as the
    // current list's.
    virtual std::optional<std::string> zoomListNIBForSelectedIndexPath(const IndexPath&) {
        return std::nullopt;
    }
    // Configures a detail screen (split view) for the row; false when the
    // data source does not do that.
    virtual bool showIndexPathInDetailViewController(const IndexPath&, ui::ViewController&) {
        return false;
    }

    // ---- Story viewer ----
    // The viewer shows the row's story, with this data source as delegate;
    // previous and next are possible when a story (not an ad row) lies that
    // way. An ad row is never handed to a viewer.
    virtual void configureViewer(ArticleViewer& viewer, const IndexPath& indexPath);
    // Move to the nearest story before / after the one shown, skipping ad
    // rows; nothing when none is stored or there is none that way.
    void viewerDidPressPreviousButton(ArticleViewer& viewer);
    void viewerDidPressNextButton(ArticleViewer& viewer);
    // The digests of every story row (no ad rows, no rows without digest),
    // in row order.
    virtual std::vector<std::string> generateMWSwipeList();

    // The nine lines logged for a root that cannot be found again.
    static const std::vector<std::string>& rootWarningLines();

  protected:
    // `init`: the application's database, the query object, the
    // observation, the database root.
    void init();
    // `initWithDatabaseManager:forContentItem:`.
    void initWithDatabaseManager(std::shared_ptr<QXDatabaseManager> database,
                                 std::shared_ptr<ContentItem> root);
    // Rebinds the data source to another database (none: unbound).
    void setDatabase(std::shared_ptr<QXDatabaseManager> database);

    // The row at the index; none when there is no such row.
    static std::shared_ptr<ContentItem> rowAt(const ContentItemList& rows, std::int64_t index);
    // The rows of one section, for the viewer's walks.
    virtual Rows rowsForSection(std::int64_t section);
    // Runs at the end of a refresh, under the lock; empty here.
    virtual void internalDatabaseUpdated() {}
    void setSelectedIndexPath(std::optional<IndexPath> indexPath);

    std::recursive_mutex& lock() const { return lock_; }

  private:
    void databaseUpdated();
    // The row list, built when needed; call with the lock held.
    Rows buildRowsLocked();
    // Moves from the stored row by `step` to the nearest story.
    void moveViewer(ArticleViewer& viewer, int step);

    mutable std::recursive_mutex lock_;
    std::shared_ptr<QXDatabaseManager> database_;
    std::shared_ptr<ContentItem> rootContentItem_;
    std::optional<IndexPath> selectedIndexPath_;
    bool filterApplied_ = false;
    std::optional<ContentItemFilter> filterParams_;
    ContentItemDAO dao_;
    Rows allContentItems_;  // null: not built
    platform::ObserverRegistration databaseUpdatedObservation_;
};

}  // namespace velmo
