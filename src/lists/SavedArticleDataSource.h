#pragma once

// The saved stories as a list: rows come fresh from the saved-items store on
// every read; there is no database and no root, filters do nothing, and a
// row always opens in the story viewer (never as a nested list).

#include <cstddef>
#include <memory>

#include "lists/WovenArticleDataSource.h"

namespace velmo {

class SavedArticleDataSource : public WovenArticleDataSource {
  public:
    static constexpr const char* kViewerInterfaceFile = "VelmoContentItemViewer";
    static constexpr const char* kAdAreaName = "SavedArticles";

    explicit SavedArticleDataSource(Passkey key) : WovenArticleDataSource(key) {}
    std::shared_ptr<DataSource> makeSibling(std::shared_ptr<QXDatabaseManager> database,
                                            std::shared_ptr<ContentItem> root) const override {
        return create<SavedArticleDataSource>(std::move(database), std::move(root));
    }

    // Made with create<SavedArticleDataSource>(); unbinds itself from the
    // database in its own set-up.
    static std::shared_ptr<SavedArticleDataSource> make();

    using WovenArticleDataSource::filterByTags;

    Rows getAllContentItems() override;
    std::optional<ContentItemList> getAllContentItemsBelow(
        const std::shared_ptr<ContentItem>&) override {
        return std::nullopt;
    }
    void filterByTags(const std::vector<std::string>&, const std::shared_ptr<ContentItem>&,
                      const std::optional<std::string>&) override {}
    void filterBySearch(const std::optional<std::string>&,
                        const std::optional<std::string>&) override {}
    std::shared_ptr<DataSource> dataSourceForSelectedIndexPath(const IndexPath&) override {
        return nullptr;
    }

    void removeContentItemAtIndex(std::size_t index);
    void removeAllContentItems();

    // The row's item (none when the saved list is empty) in the story viewer.
    std::shared_ptr<ui::ViewController> viewControllerForSelectedIndexPath(
        const IndexPath& indexPath) override;
    // The story viewer loading the item, with the saved articles' ad area and
    // the swipe list of every saved story.
    std::shared_ptr<ui::ViewController> viewControllerForSelectedContentItem(
        const std::shared_ptr<ContentItem>& item);
};

}  // namespace velmo
