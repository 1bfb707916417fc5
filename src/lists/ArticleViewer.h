#pragma once

// What a data source sets on the story viewer it opens and pages through:
// the viewer's delegate (the data source, which answers its previous and
// next buttons), the story shown, and whether previous and next are
// possible. The story viewer implements this.

#include <memory>

namespace velmo {

class ContentItem;
class DataSource;

class ArticleViewer {
  public:
    virtual ~ArticleViewer() = default;
    virtual void setViewerDelegate(std::weak_ptr<DataSource> dataSource) = 0;
    virtual void setContentItem(std::shared_ptr<ContentItem> item) = 0;
    virtual void setPreviousEnabled(bool enabled) = 0;
    virtual void setNextEnabled(bool enabled) = 0;
};

}  // namespace velmo
