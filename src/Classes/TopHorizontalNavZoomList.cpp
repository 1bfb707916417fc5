#include "Classes/TopHorizontalNavZoomList.h"

#include "Classes/Database/ContentItem.h"
#include "Classes/VelmoDataSource.h"

namespace velmo {

void TopHorizontalNavZoomList::setHorizontalNavBarArticles(
    std::optional<ContentItemList> articles) {
    barArticles_ = std::move(articles);
}

void TopHorizontalNavZoomList::reload(bool animated) {
    if (!barArticles_ && barDataSource_) {
        ContentItemList articles;
        auto rows = barDataSource_->getAllContentItems();
        for (const auto& item : *rows) {
            if (item && !item->isAd())
                articles.push_back(item);
        }
        barArticles_ = std::move(articles);
    }
    VelmoZoomList::reload(animated);
}

}  // namespace velmo
