#pragma once

// The article data source: one section of story rows, filtered by tags or by
// a search term, that opens a story in the story viewer, a group in a nested
// list and a story with a jump address in a web page.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lists/DataSource.h"

namespace velmo {

class WovenArticleDataSource : public DataSource {
  public:
    // The interface file of the story viewer the rows open in.
    static constexpr const char* kViewerInterfaceFile = "ContentItemViewer";

    explicit WovenArticleDataSource(Passkey key) : DataSource(key) {}
    std::shared_ptr<DataSource> makeSibling(std::shared_ptr<QXDatabaseManager> database,
                                            std::shared_ptr<ContentItem> root) const override {
        return create<WovenArticleDataSource>(std::move(database), std::move(root));
    }

    // ---- Filters ----
    // Items carrying every tag, below the parent (when given), in the order
    // (when given; else the parent's own order or newest first).
    virtual void filterByTags(const std::vector<std::string>& tags,
                              const std::shared_ptr<ContentItem>& parent,
                              const std::optional<std::string>& orderBy);
    // As above, grouped by the column (when given), at most `limit` rows
    // (0: no limit).
    virtual void filterByTags(const std::vector<std::string>& tags,
                              const std::shared_ptr<ContentItem>& parent,
                              const std::optional<std::string>& orderBy,
                              const std::optional<std::string>& groupBy, std::int64_t limit);
    virtual void filterBySearch(const std::optional<std::string>& term,
                                const std::optional<std::string>& orderBy);

    // ---- List questions (one section) ----
    std::int64_t dataCountForSection(std::int64_t section) override;
    virtual std::shared_ptr<ContentItem> contentItemForIndexPath(const IndexPath& indexPath) {
        return contentItemAtIndexPath(indexPath);
    }
    std::shared_ptr<ContentItem> contentItemForIndex(std::int64_t index) {
        return contentItemAtIndexPath(IndexPath{index, 0});
    }
    std::optional<std::string> displayTextForElementAtIndexPath(const IndexPath&) override;
    std::optional<std::string> jumpURLForSelectedIndexPath(const IndexPath&) override;
    // A group row opens as a nested list on the same database.
    std::shared_ptr<DataSource> dataSourceForSelectedIndexPath(const IndexPath&) override;
    std::optional<std::string> formatterNameForSelectedIndexPath(const IndexPath&) override;
    // The story viewer for the row, configured for it; none for an ad row,
    // and none while no story viewer is installed (ArticleViewerHook).
    std::shared_ptr<ui::ViewController> viewControllerForSelectedIndexPath(
        const IndexPath&) override;
    // Configures a story viewer shown in a detail screen; other screens are
    // left alone.
    bool showIndexPathInDetailViewController(const IndexPath&, ui::ViewController&) override;
};

}  // namespace velmo
