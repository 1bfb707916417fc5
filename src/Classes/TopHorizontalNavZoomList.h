#pragma once

// The story lists with the horizontal article bar above them: the bar has
// a data source of its own (its filter stored as
// "HorizontalNavBarTagFilter"); its stories are read from it when the bar
// reloads. The bar's drawing comes with the article bar; this screen keeps
// its data source and its stories. WeatherShowingZoomList (its own file) is
// the top-stories list, with the weather.
//
// Main run loop only.

#include <memory>
#include <optional>

#include "Classes/Database/ContentItemDAO.h"
#include "Classes/VelmoZoomList.h"

namespace velmo {

class TopHorizontalNavZoomList : public VelmoZoomList {
  public:
    static constexpr const char* kInterfaceFile = "TopHorizontalNavZoomList";

    using VelmoZoomList::VelmoZoomList;

    std::string className() const override { return kInterfaceFile; }

    const std::shared_ptr<VelmoDataSource>& horizontalBarDataSource() const {
        return barDataSource_;
    }
    void setHorizontalBarDataSource(std::shared_ptr<VelmoDataSource> source) {
        barDataSource_ = std::move(source);
    }

    // The bar's stories; none makes the bar read them again from its data
    // source on the next reload.
    void setHorizontalNavBarArticles(std::optional<ContentItemList> articles);
    const std::optional<ContentItemList>& horizontalNavBarArticles() const { return barArticles_; }

    void reload(bool animated) override;

  private:
    std::shared_ptr<VelmoDataSource> barDataSource_;
    std::optional<ContentItemList> barArticles_;
};

}  // namespace velmo
