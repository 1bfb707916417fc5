/*
 * Backs the saved-stories list with the ArchivedContentItemManager singleton. Each read copies the
 * store's current items into a fresh shared list, and deletions go straight to the store. A
 * selected row becomes a story viewer request, which is handed to ArticleViewerHook.
 */
#include "lists/SavedArticleDataSource.h"

#include "Classes/Database/ArchivedContentItemManager.h"
#include "Classes/Database/ContentItem.h"
#include "lists/ArticleViewerHook.h"

namespace velmo {

std::shared_ptr<SavedArticleDataSource> SavedArticleDataSource::make() {
    auto made = create<SavedArticleDataSource>();
    // Clearing both leaves the source with no database and no root, whatever create set.
    made->setDatabase(nullptr);
    made->setRootContentItem(nullptr);
    return made;
}

DataSource::Rows SavedArticleDataSource::getAllContentItems() {
    return std::make_shared<const ContentItemList>(
        ArchivedContentItemManager::instance()->contentItems());
}

void SavedArticleDataSource::removeContentItemAtIndex(std::size_t index) {
    ArchivedContentItemManager::instance()->removeContentItemAtIndex(index);
}

void SavedArticleDataSource::removeAllContentItems() {
    ArchivedContentItemManager::instance()->removeAllContentItems();
}

std::shared_ptr<ui::ViewController> SavedArticleDataSource::viewControllerForSelectedIndexPath(
    const IndexPath& indexPath) {
    auto item = contentItemAtIndexPath(indexPath);
    if (!item)
        return nullptr;
    return viewControllerForSelectedContentItem(item);
}

std::shared_ptr<ui::ViewController> SavedArticleDataSource::viewControllerForSelectedContentItem(
    const std::shared_ptr<ContentItem>& item) {
    // Ads and empty items open nothing, so the caller gets no controller.
    if (!item || item->isAd())
        return nullptr;
    ArticleViewerRequest request;
    request.interfaceFile = kViewerInterfaceFile;
    // The viewer keeps this source, so the source must already be owned by a shared_ptr when this
    // runs.
    request.dataSource = shared_from_this();
    request.item = item;
    request.adAreaName = kAdAreaName;
    request.swipeList = generateMWSwipeList();
    request.loadItem = true;
    return ArticleViewerHook::makeViewer(request);
}

}  // namespace velmo
