/*
 * Turns the top-level rows into sections: each top-level item heads one section, and its children,
 * fetched with getAllContentItemsBelow, are that section's rows. Children lists are cached per
 * section item pk in contentItemChildren_, under lock(), and the cache is emptied when the
 * database is updated. Counts, row lookups and section rows all go through getChildrenAtIndex, so
 * they share one cached list per section.
 */
#include "lists/WovenMultiSectionDataSource.h"

#include "Classes/Database/ContentItem.h"

namespace velmo {

std::optional<std::int64_t> WovenMultiSectionDataSource::sectionCount() {
    // One section per top-level row, e.g. 4 top-level items give 4 sections.
    return static_cast<std::int64_t>(getAllContentItems()->size());
}

std::int64_t WovenMultiSectionDataSource::dataCountForSection(std::int64_t section) {
    return static_cast<std::int64_t>(getChildrenAtIndex(section)->size());
}

std::shared_ptr<ContentItem> WovenMultiSectionDataSource::rootContentItemForSection(
    std::int64_t section) {
    return rowAt(*getAllContentItems(), section);
}

DataSource::Rows WovenMultiSectionDataSource::getChildrenAtIndex(std::int64_t section) {
    auto element = rootContentItemForSection(section);
    // A section with no item behind it has an empty row list, which is not cached.
    if (!element)
        return std::make_shared<const ContentItemList>();
    {
        std::lock_guard guard(lock());
        auto found = contentItemChildren_.find(element->pk());
        if (found != contentItemChildren_.end())
            return found->second;
    }
    // Fetched outside the lock; a failed lookup becomes an empty, cached list.
    std::optional<ContentItemList> below = getAllContentItemsBelow(element);
    Rows children = std::make_shared<const ContentItemList>(below.value_or(ContentItemList{}));
    std::lock_guard guard(lock());
    // A lookup made meanwhile by another thread wins, so both see one list.
    return contentItemChildren_.emplace(element->pk(), children).first->second;
}

std::shared_ptr<ContentItem> WovenMultiSectionDataSource::contentItemAtIndexPath(
    const IndexPath& indexPath) {
    // The path's section picks the children list and its row picks the item within it.
    return rowAt(*getChildrenAtIndex(indexPath.section), indexPath.row);
}

void WovenMultiSectionDataSource::setContentItemChildren(ChildrenByPk children) {
    std::lock_guard guard(lock());
    contentItemChildren_ = std::move(children);
}

DataSource::Rows WovenMultiSectionDataSource::rowsForSection(std::int64_t section) {
    return getChildrenAtIndex(section);
}

void WovenMultiSectionDataSource::internalDatabaseUpdated() {
    std::lock_guard guard(lock());
    // Every cached children list is dropped, so each section refetches on its next use.
    contentItemChildren_.clear();
}

}  // namespace velmo
