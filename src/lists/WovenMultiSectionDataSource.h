#pragma once

// An article data source with one section per row of its row list: section
// s shows the children of row s. The children are looked up on first use
// and kept per row pk; the owner may supply them instead.

#include <cstdint>
#include <map>

#include "lists/WovenArticleDataSource.h"

namespace velmo {

class WovenMultiSectionDataSource : public WovenArticleDataSource {
  public:
    using ChildrenByPk = std::map<std::int64_t, Rows>;

    explicit WovenMultiSectionDataSource(Passkey key) : WovenArticleDataSource(key) {}
    std::shared_ptr<DataSource> makeSibling(std::shared_ptr<QXDatabaseManager> database,
                                            std::shared_ptr<ContentItem> root) const override {
        return create<WovenMultiSectionDataSource>(std::move(database), std::move(root));
    }

    std::optional<std::int64_t> sectionCount() override;
    std::int64_t dataCountForSection(std::int64_t section) override;
    // The children of row s (empty when there is no such row).
    Rows getChildrenAtIndex(std::int64_t section);
    // Row s of the row list, whose children section s shows.
    std::shared_ptr<ContentItem> rootContentItemForSection(std::int64_t section);
    std::shared_ptr<ContentItem> contentItemAtIndexPath(const IndexPath& indexPath) override;

    void setContentItemChildren(ChildrenByPk children);

  protected:
    Rows rowsForSection(std::int64_t section) override;
    // Children found in the previous database are stale.
    void internalDatabaseUpdated() override;

  private:
    ChildrenByPk contentItemChildren_;
};

}  // namespace velmo
