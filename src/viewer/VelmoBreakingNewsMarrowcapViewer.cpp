#include "viewer/VelmoBreakingNewsMarrowcapViewer.h"

#include "platform/ui/NavigationController.h"
#include "viewer/ViewerMenus.h"

namespace velmo {

VelmoBreakingNewsMarrowcapViewer::VelmoBreakingNewsMarrowcapViewer() {
    overriddenAdAreaName = kAdAreaName;
    showAds = false;
    savingEnabled = false;
    fontSizeChangingEnabled = false;
}

void VelmoBreakingNewsMarrowcapViewer::shareAction(std::shared_ptr<ContentItem> item) {
    ViewerMenuRequest request;
    request.menuClass = viewer_menus::kShareActionSheet;
    request.item = item ? std::move(item) : contentItem();
    request.sectionName = kAdAreaName;
    if (auto navigation = navigationController())
        request.viewController = navigation->topViewController();
    else
        request.viewController = weak_from_this();
    request.metricsBasePath = "/" + metricString() + "/Share";
    request.buttonTitles = {"Share by Email", "Post to Twitter", "Post to Facebook"};
    ViewerMenus::show(request);
}

}  // namespace velmo
