/*
 * Serves one section of story rows, each fetched by content item and index path, and answers a
 * list's questions about a selected row: its title, jump address, formatter, nested data source or
 * viewer. Both filter entry points build a ContentItemFilter and hand it to filterWithParams,
 * which sets what getAllContentItems returns. Selection answers look the row up through
 * contentItemForIndexPath, so a subclass that overrides it changes every answer at once. A group
 * row becomes a nested data source, a story row a viewer made by ArticleViewerHook and configured
 * by configureViewer, and ad rows get neither.
 */
#include "lists/WovenArticleDataSource.h"

#include "Classes/Database/ContentItem.h"
#include "lists/ArticleViewer.h"
#include "lists/ArticleViewerHook.h"
#include "platform/ui/ViewController.h"

namespace velmo {

void WovenArticleDataSource::filterByTags(const std::vector<std::string>& tags,
                                          const std::shared_ptr<ContentItem>& parent,
                                          const std::optional<std::string>& orderBy) {
    // Called directly, not through the override: a subclass's overload
    // would do its extra work twice.
    WovenArticleDataSource::filterByTags(tags, parent, orderBy, std::nullopt, 0);
}

// Every filter field not passed here stays at its ContentItemFilter default; a limit of 0 means no
// row limit.
void WovenArticleDataSource::filterByTags(const std::vector<std::string>& tags,
                                          const std::shared_ptr<ContentItem>& parent,
                                          const std::optional<std::string>& orderBy,
                                          const std::optional<std::string>& groupBy,
                                          std::int64_t limit) {
    ContentItemFilter params;
    params.includedTags = tags;
    params.parentContentItem = parent;
    params.orderByField = orderBy;
    params.groupByField = groupBy;
    params.rowLimit = limit;
    filterWithParams(params);
}

// Tags, parent, grouping and row limit stay at their defaults, so a search covers the whole
// database rather than one parent's items.
void WovenArticleDataSource::filterBySearch(const std::optional<std::string>& term,
                                            const std::optional<std::string>& orderBy) {
    ContentItemFilter params;
    params.searchTerm = term;
    params.orderByField = orderBy;
    filterWithParams(params);
}

// The section is ignored: every row counts toward the single section, so asking for section 3
// returns the same count as section 0.
std::int64_t WovenArticleDataSource::dataCountForSection(std::int64_t /*section*/) {
    return static_cast<std::int64_t>(getAllContentItems()->size());
}

std::optional<std::string> WovenArticleDataSource::displayTextForElementAtIndexPath(
    const IndexPath& indexPath) {
    auto item = contentItemForIndexPath(indexPath);
    // A row past the end or an empty slot yields no text, not an empty string.
    return item ? item->title() : std::nullopt;
}

std::optional<std::string> WovenArticleDataSource::jumpURLForSelectedIndexPath(
    const IndexPath& indexPath) {
    auto item = contentItemForIndexPath(indexPath);
    if (!item)
        return std::nullopt;
    auto detail = item->detail();
    // No jump address when the row is missing or has no detail record.
    return detail ? detail->jumpUrl() : std::nullopt;
}

std::shared_ptr<DataSource> WovenArticleDataSource::dataSourceForSelectedIndexPath(
    const IndexPath& indexPath) {
    auto item = contentItemForIndexPath(indexPath);
    // Only a non-ad group row opens a nested list; a plain story or an ad gives none, so the list
    // falls back to other answers.
    if (!item || item->isAd() || !item->isGroup())
        return nullptr;
    // The nested source shares this database and is rooted at the group item, so it lists that
    // group's children.
    return DataSource::create<WovenArticleDataSource>(database(), item);
}

std::optional<std::string> WovenArticleDataSource::formatterNameForSelectedIndexPath(
    const IndexPath& indexPath) {
    auto item = contentItemForIndexPath(indexPath);
    return item ? item->formatterName() : std::nullopt;
}

std::shared_ptr<ui::ViewController> WovenArticleDataSource::viewControllerForSelectedIndexPath(
    const IndexPath& indexPath) {
    auto item = contentItemForIndexPath(indexPath);
    // Ad rows never get a story viewer.
    if (!item || item->isAd())
        return nullptr;
    ArticleViewerRequest request;
    request.interfaceFile = kViewerInterfaceFile;
    // The viewer keeps this data source, so it can move to neighbouring rows through the same
    // source.
    request.dataSource = shared_from_this();
    request.item = item;
    request.indexPath = indexPath;
    auto viewer = ArticleViewerHook::makeViewer(request);
    // Only a viewer that is an ArticleViewer is configured; any other controller from the hook is
    // returned as made.
    if (auto* configurable = dynamic_cast<ArticleViewer*>(viewer.get()))
        configureViewer(*configurable, indexPath);
    return viewer;
}

bool WovenArticleDataSource::showIndexPathInDetailViewController(const IndexPath& indexPath,
                                                                 ui::ViewController& controller) {
    // Any controller that is not an ArticleViewer is left untouched, yet true is still returned,
    // so the caller treats the row as shown either way.
    if (auto* viewer = dynamic_cast<ArticleViewer*>(&controller))
        configureViewer(*viewer, indexPath);
    return true;
}

}  // namespace velmo
