#include "viewer/ArticleViewerFactory.h"

#include "Classes/Database/ContentItem.h"
#include "lists/ArticleViewerHook.h"
#include "lists/DataSource.h"
#include "viewer/VelmoMarrowcapViewer.h"

namespace velmo {

std::shared_ptr<ui::ViewController> makeArticleViewer(const ArticleViewerRequest& request) {
    if (!request.item || request.item->isAd())
        return nullptr;
    auto viewer = std::make_shared<VelmoMarrowcapViewer>();
    if (request.dataSource)
        viewer->setDataSource(request.dataSource);
    if (request.adAreaName)
        viewer->overriddenAdAreaName = *request.adAreaName;
    if (!request.swipeList.empty())
        viewer->setSwipeList(request.swipeList);
    else if (request.dataSource)
        viewer->setSwipeList(request.dataSource->generateMWSwipeList());
    // Every list's story shows at once; a data source that configures the
    // viewer afterwards only sets the same item again.
    viewer->loadFromContentItem(request.item);
    return viewer;
}

void installArticleViewerFactory() {
    ArticleViewerHook::install(makeArticleViewer);
}

}  // namespace velmo
