#pragma once

// Where lists get their story viewer from. The viewer is a screen of its own
// subsystem; it installs a factory here when the application starts. Until a
// factory is installed, a tapped story opens nothing.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lists/IndexPath.h"

namespace velmo {

namespace ui {
class ViewController;
}
class ContentItem;
class DataSource;

struct ArticleViewerRequest {
    // The interface file the viewer is made from ("ContentItemViewer",
    // "VelmoContentItemViewer").
    std::string interfaceFile;
    // The list's data source, which becomes the viewer's delegate.
    std::shared_ptr<DataSource> dataSource;
    std::shared_ptr<ContentItem> item;
    IndexPath indexPath;
    // Replaces the viewer's ad area name when present ("SavedArticles").
    std::optional<std::string> adAreaName;
    // The digests the viewer pages through by swiping.
    std::vector<std::string> swipeList;
    // Whether the viewer loads the item itself (loadFromContentItem) rather
    // than waiting to be configured by the data source.
    bool loadItem = false;
};

using ArticleViewerFactory =
    std::function<std::shared_ptr<ui::ViewController>(const ArticleViewerRequest&)>;

class ArticleViewerHook {
  public:
    static void install(ArticleViewerFactory factory);
    // The viewer for the request; none while no factory is installed.
    static std::shared_ptr<ui::ViewController> makeViewer(const ArticleViewerRequest& request);
};

}  // namespace velmo
