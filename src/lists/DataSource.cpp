/*
 * Holds a list's data source: construction binds a query object to a database and picks a root,
 * and the row list is built lazily from the root's children into a shared immutable snapshot. A
 * filter replaces that snapshot with a query result. A database-updated notice finds the root
 * again, drops the snapshot, reruns the filter and posts the data source's own notice. The story
 * viewer is configured from the rows, with previous and next walking past ad rows from the stored
 * selection.
 */
#include "lists/DataSource.h"

#include "Classes/Database/ApplicationServices.h"
#include "Classes/Database/ContentItem.h"
#include "Classes/Database/WritableDatabaseManager.h"
#include "lists/ArticleViewer.h"
#include "platform/Log.h"
#include "platform/Platform.h"

namespace velmo {

namespace {

// A row the story viewer can show: present and not an ad row.
bool isStoryRow(const std::shared_ptr<ContentItem>& item) {
    return item && !item->isAd();
}

const DataSource::Rows& emptyRows() {
    // One shared empty snapshot lets an empty build count as built: allContentItems_ becomes
    // non-null and is not rebuilt on every read.
    static const DataSource::Rows rows = std::make_shared<const ContentItemList>();
    return rows;
}

}  // namespace

const std::vector<std::string>& DataSource::rootWarningLines() {
    static const std::vector<std::string> lines = {
        std::string(53, '*'),
        " The root content item of this data source is not",
        " the database root, nor does it have an app unique",
        " key. This will make it impossible, upon the refresh",
        " of the database, to locate and refresh the item.",
        " Please ensure that all data source root content",
        " items are either the database root or have an app",
        " unique key, allowing them to be refreshed.",
        std::string(53, '*'),
    };
    return lines;
}

DataSource::~DataSource() = default;

void DataSource::init() {
    // The application's database is fetched before the lock is taken; the lock guards only this
    // object's fields.
    std::shared_ptr<QXDatabaseManager> applicationDatabase;
    if (auto delegate = ApplicationServices::shared())
        applicationDatabase = delegate->database();

    // weak_from_this is empty inside a constructor, so create() calls init after make_shared for
    // this capture to work.
    std::weak_ptr<DataSource> weakSelf = weak_from_this();
    auto& center = platform::current().notifications();
    databaseUpdatedObservation_ = platform::ObserverRegistration(
        center, center.addObserver(kDatabaseUpdatedNotif, nullptr,
                                   [weakSelf](const platform::Notification&) {
                                       if (auto self = weakSelf.lock())
                                           self->databaseUpdated();
                                   }));

    std::lock_guard guard(lock_);
    database_ = std::move(applicationDatabase);
    dao_ = ContentItemDAO(database_);
    // When the query finds no item without parents, the root stays null and the row list builds
    // empty.
    if (auto root = dao_.contentItemWithNoParents())
        rootContentItem_ = std::move(root);
}

void DataSource::initWithDatabaseManager(std::shared_ptr<QXDatabaseManager> database,
                                         std::shared_ptr<ContentItem> root) {
    // init runs first, so a null database or root keeps what init chose.
    init();
    std::lock_guard guard(lock_);
    if (database) {
        database_ = std::move(database);
        dao_ = ContentItemDAO(database_);
    }
    if (root) {
        // A parentId of 0 marks the database root, which databaseUpdated can always find again;
        // any other root needs an application unique key.
        if (root->parentId() != 0 && !root->appUniqueKey()) {
            for (const auto& line : rootWarningLines())
                platform::log(line);
        }
        rootContentItem_ = std::move(root);
    }
}

void DataSource::setDatabase(std::shared_ptr<QXDatabaseManager> database) {
    std::lock_guard guard(lock_);
    database_ = std::move(database);
    dao_ = ContentItemDAO(database_);
}

// ---- Fields ----

std::shared_ptr<QXDatabaseManager> DataSource::database() const {
    std::lock_guard guard(lock_);
    return database_;
}

std::shared_ptr<ContentItem> DataSource::rootContentItem() const {
    std::lock_guard guard(lock_);
    return rootContentItem_;
}

void DataSource::setRootContentItem(std::shared_ptr<ContentItem> root) {
    std::lock_guard guard(lock_);
    rootContentItem_ = std::move(root);
}

ContentItemDAO DataSource::dao() const {
    std::lock_guard guard(lock_);
    // A copy is returned so that callers run their queries without holding the lock.
    return dao_;
}

std::optional<IndexPath> DataSource::selectedIndexPath() const {
    std::lock_guard guard(lock_);
    return selectedIndexPath_;
}

void DataSource::setSelectedIndexPath(std::optional<IndexPath> indexPath) {
    std::lock_guard guard(lock_);
    selectedIndexPath_ = indexPath;
}

bool DataSource::isFilterApplied() const {
    std::lock_guard guard(lock_);
    return filterApplied_;
}

std::optional<ContentItemFilter> DataSource::filterParams() const {
    std::lock_guard guard(lock_);
    return filterParams_;
}

// ---- Rows ----

DataSource::Rows DataSource::buildRowsLocked() {
    if (!allContentItems_) {
        std::optional<ContentItemList> below;
        // Without a root, or when getAllContentItemsBelow answers none, the shared empty snapshot
        // is used.
        if (rootContentItem_)
            below = getAllContentItemsBelow(rootContentItem_);
        allContentItems_ =
            below ? std::make_shared<const ContentItemList>(std::move(*below)) : emptyRows();
    }
    return allContentItems_;
}

DataSource::Rows DataSource::getAllContentItems() {
    std::lock_guard guard(lock_);
    return buildRowsLocked();
}

std::optional<ContentItemList> DataSource::getAllContentItemsBelow(
    const std::shared_ptr<ContentItem>& item) {
    if (!item)
        return std::nullopt;
    return item->children();
}

void DataSource::setAllContentItems(ContentItemList items) {
    auto rows = std::make_shared<const ContentItemList>(std::move(items));
    std::lock_guard guard(lock_);
    allContentItems_ = std::move(rows);
}

void DataSource::clearAllContentItems() {
    std::lock_guard guard(lock_);
    allContentItems_.reset();
}

bool DataSource::hasContentItems() const {
    std::lock_guard guard(lock_);
    return allContentItems_ != nullptr;
}

std::shared_ptr<ContentItem> DataSource::rowAt(const ContentItemList& rows, std::int64_t index) {
    // Negative and past-the-end rows give null: with 3 rows, indexes -1 and 3 both miss.
    if (index < 0 || static_cast<std::size_t>(index) >= rows.size())
        return nullptr;
    return rows[static_cast<std::size_t>(index)];
}

std::shared_ptr<ContentItem> DataSource::contentItemAtIndexPath(const IndexPath& indexPath) {
    return rowAt(*getAllContentItems(), indexPath.row);
}

std::shared_ptr<ContentItem> DataSource::contentItemForId(const Value& id) const {
    return dao().contentItemForId(id);
}

std::shared_ptr<ContentItem> DataSource::contentItemForDigest(std::string_view digest) const {
    return dao().contentItemForDigest(digest);
}

std::shared_ptr<ContentItem> DataSource::getContainerContentItemWithKey(
    std::string_view key) const {
    return dao().contentItemForAppUniqueKey(key);
}

std::shared_ptr<ContentItem> DataSource::contentItemForUniqueKey(std::string_view key) {
    // The snapshot is held for the loop: a subclass may hand out a fresh one.
    const Rows rows = getAllContentItems();
    for (const auto& item : *rows) {
        if (item && item->appUniqueKey() && *item->appUniqueKey() == key)
            return item;
    }
    return nullptr;
}

// ---- Filtering ----

void DataSource::filterWithParams(const ContentItemFilter& params) {
    // The query object is copied under the lock and the query runs on the copy. When this is
    // called from databaseUpdated, the recursive lock stays held throughout.
    ContentItemDAO query;
    {
        std::lock_guard guard(lock_);
        filterApplied_ = true;
        filterParams_ = params;
        query = dao_;
    }
    ContentItemList found = query.contentItemsWithParams(params);
    // The rows go through the virtual setter, so a subclass override sees filtered rows too.
    setAllContentItems(std::move(found));
}

void DataSource::clearFilter() {
    std::lock_guard guard(lock_);
    filterApplied_ = false;
    filterParams_.reset();
}

// ---- Refresh after a new import ----

void DataSource::databaseUpdated() {
    {
        std::lock_guard guard(lock_);
        std::shared_ptr<ContentItem> newRoot;
        // A root with a nonzero parent id is looked up again by its key; otherwise the new
        // database root is taken.
        if (rootContentItem_ && rootContentItem_->parentId() != 0) {
            // Only an item with a key can be found again; the warning at
            // construction said so.
            if (!rootContentItem_->appUniqueKey())
                return;
            newRoot = dao_.contentItemForAppUniqueKey(*rootContentItem_->appUniqueKey());
        } else {
            newRoot = dao_.contentItemWithNoParents();
        }
        // When the new database has no match, the previous root object is kept.
        if (newRoot)
            rootContentItem_ = std::move(newRoot);
        // With no root at all, the refresh ends without clearing rows or posting.
        if (!rootContentItem_)
            return;

        // Taking the lock again works because lock_ is recursive. Without a filter, the rows are
        // only dropped here and rebuilt on the next read.
        clearAllContentItems();
        if (filterApplied_ && filterParams_) {
            // The parameters are copied first because filterWithParams assigns filterParams_ from
            // its argument.
            const ContentItemFilter params = *filterParams_;
            filterWithParams(params);
        }
        internalDatabaseUpdated();
    }
    // The notice is posted after the scope ends, so observers that read the data source do not run
    // under its lock.
    platform::current().notifications().post(kDataSourceUpdatedNotif,
                                             static_cast<const DataSource*>(this));
}

// ---- Story viewer ----

DataSource::Rows DataSource::rowsForSection(std::int64_t /*section*/) {
    // The base class ignores the section, so every section walks the same rows.
    return getAllContentItems();
}

void DataSource::configureViewer(ArticleViewer& viewer, const IndexPath& indexPath) {
    Rows rows = rowsForSection(indexPath.section);
    auto item = rowAt(*rows, indexPath.row);
    // An out-of-range row comes back null and an ad row is refused; both leave the viewer and the
    // stored selection unchanged.
    if (!isStoryRow(item))
        return;
    const auto row = static_cast<std::size_t>(indexPath.row);

    // With rows [story, ad, story, ad] and row 2 selected, row 0 enables previous, and next stays
    // off because row 3 is an ad.
    bool storyBefore = false;
    for (std::size_t i = 0; i < row && !storyBefore; ++i)
        storyBefore = isStoryRow((*rows)[i]);
    bool storyAfter = false;
    for (std::size_t i = row + 1; i < rows->size() && !storyAfter; ++i)
        storyAfter = isStoryRow((*rows)[i]);

    viewer.setViewerDelegate(weak_from_this());
    viewer.setContentItem(item);
    viewer.setPreviousEnabled(storyBefore);
    viewer.setNextEnabled(storyAfter);
    // The selection is stored last because moveViewer starts its walk from it.
    setSelectedIndexPath(indexPath);
}

void DataSource::moveViewer(ArticleViewer& viewer, int step) {
    std::optional<IndexPath> stored = selectedIndexPath();
    if (!stored)
        return;
    Rows rows = rowsForSection(stored->section);
    const auto count = static_cast<std::int64_t>(rows->size());
    // From row 2 with step -1 over rows [story, ad, story], row 1 is skipped and row 0 is shown.
    // Reaching either end without a story changes nothing.
    for (std::int64_t row = stored->row + step; row >= 0 && row < count; row += step) {
        const auto& item = (*rows)[static_cast<std::size_t>(row)];
        if (isStoryRow(item)) {
            configureViewer(viewer, IndexPath{row, stored->section});
            return;
        }
    }
}

void DataSource::viewerDidPressPreviousButton(ArticleViewer& viewer) {
    moveViewer(viewer, -1);
}

void DataSource::viewerDidPressNextButton(ArticleViewer& viewer) {
    moveViewer(viewer, +1);
}

std::vector<std::string> DataSource::generateMWSwipeList() {
    std::vector<std::string> digests;
    const Rows rows = getAllContentItems();
    for (const auto& item : *rows) {
        // Rows without a digest are skipped, so the list can be shorter than the number of story
        // rows.
        if (isStoryRow(item) && item->digest())
            digests.push_back(*item->digest());
    }
    return digests;
}

}  // namespace velmo
