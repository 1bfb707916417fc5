#pragma once

// The story lists with the horizontal article bar above them: the bar has
// a data source of its own (its filter stored as
// "HorizontalNavBarTagFilter"); its stories are read from it when the bar
// reloads. The bar shows in the "topics" category when it has stories: up
// to 15 cards, 214 points wide with 6-point gaps; tapping the centred card
// highlights it and opens its story 0.2 s later. WeatherShowingZoomList
// (its own file) is the top-stories list, with the weather.
//
// Main run loop only.

#include <memory>
#include <optional>

#include "Classes/Database/ContentItemDAO.h"
#include "Classes/VelmoZoomList.h"
#include "lists/HorizontalScrollingNavigationBar.h"
#include "platform/ui/ArticleBarContent.h"

namespace velmo {

class TopHorizontalNavZoomList : public VelmoZoomList, public ui::ArticleBarContent {
  public:
    static constexpr const char* kInterfaceFile = "TopHorizontalNavZoomList";
    static constexpr int kCardWidth = 214;
    static constexpr int kSeparatorWidth = 6;
    static constexpr double kOpenDelay = 0.2;

    explicit TopHorizontalNavZoomList(std::shared_ptr<DataSource> dataSource = nullptr);

    std::string className() const override { return kInterfaceFile; }

    const std::shared_ptr<VelmoDataSource>& horizontalBarDataSource() const {
        return barDataSource_;
    }
    void setHorizontalBarDataSource(std::shared_ptr<VelmoDataSource> source);

    // The bar's stories; none makes the bar read them again from its data
    // source on the next reload.
    void setHorizontalNavBarArticles(std::optional<ContentItemList> articles);
    const std::optional<ContentItemList>& horizontalNavBarArticles() const { return barArticles_; }

    void reload(bool animated) override;
    void viewWillAppear(bool animated) override;

    // 0 while the bar shows, else -1.
    int navBarSection() const { return barShown() ? 0 : -1; }
    const HorizontalScrollingNavigationBar& bar() const { return bar_; }

    // ---- The bar, as the backend sees it ----
    ui::ArticleBarContent* articleBar() override { return this; }
    bool barShown() const override;
    std::vector<ui::RowInfo> barCards() const override;
    double barItemWidth() const override { return nav_bar::itemWidth(true, kCardWidth); }
    double barSeparatorWidth() const override { return kSeparatorWidth; }
    double barOffset() const override { return bar_.offset(); }
    double barContentWidth() const override;
    bool barAnimating() const override { return bar_.isAnimating(); }
    std::optional<int> barSelectedCard() const override { return bar_.selectedRow(); }
    std::optional<int> barHighlightedCard() const override { return highlighted_; }
    std::string barHeaderText() const override;
    std::string barHeaderImage() const override;
    void barLaidOut(double width) override;
    void barCardTapped(int card) override;
    void barDragBegan() override { bar_.beginDragging(); }
    void barDragEnded(double offset, bool willDecelerate) override {
        bar_.endDragging(offset, willDecelerate);
    }
    void barDecelerationEnded(double offset) override { bar_.endDecelerating(offset); }
    void barScrollAnimationEnded() override { bar_.scrollAnimationEnded(); }

  private:
    void readBarArticles();
    void reloadBar();
    int cardCount() const;
    void articleSelected(int card);
    void openSelectedArticle();

    std::shared_ptr<VelmoDataSource> barDataSource_;
    std::optional<ContentItemList> barArticles_;
    HorizontalScrollingNavigationBar bar_;
    std::optional<int> selectedBarRow_;
    std::optional<int> highlighted_;
    platform::ObserverRegistration barObservation_;
};

}  // namespace velmo
