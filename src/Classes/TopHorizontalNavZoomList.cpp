/*
 * Adds a horizontal strip of story cards above the zoom list. The strip takes its stories from its
 * own data source and rebuilds whenever that source signals an update. The constructor connects
 * the bar's callbacks to this object's state. barArticles_ holds the non-ad stories;
 * selectedBarRow_ is the row the bar last selected, and highlighted_ is the card shown pressed
 * until it opens. A tap highlights the card and, after kOpenDelay, opens the story at
 * selectedBarRow_ by pushing or presenting the source's screen for it.
 */
#include "Classes/TopHorizontalNavZoomList.h"

#include "Classes/Database/ContentItem.h"
#include "Classes/Database/ReadStatusManager.h"
#include "Classes/TagFilters.h"
#include "Classes/VelmoDataSource.h"
#include "lists/VelmoCellRules.h"
#include "platform/Platform.h"

namespace velmo {

// The callbacks capture this directly; bar_ is a member, so they cannot outlive the list.
TopHorizontalNavZoomList::TopHorizontalNavZoomList(std::shared_ptr<DataSource> dataSource)
    : VelmoZoomList(std::move(dataSource)) {
    bar_.setSeparatorWidth(kSeparatorWidth);
    bar_.numberOfItems = [this] { return cardCount(); };
    bar_.widthOfItems = [] { return std::optional<int>(kCardWidth); };
    bar_.hasViewForItem = [this](int row) { return row >= 0 && row < cardCount(); };
    // Stores the bar's selection for openSelectedArticle and redraws.
    bar_.didSelectItem = [this](int row, bool) {
        selectedBarRow_ = row;
        setNeedsDisplay();
    };
    // Clears the highlight only when the row losing selection is the highlighted one.
    bar_.didResignSelectedItem = [this](int row) {
        if (highlighted_ == row)
            highlighted_.reset();
    };
}

// The old observation is dropped first, so a replaced source no longer triggers reloads. A null
// source leaves no observer.
void TopHorizontalNavZoomList::setHorizontalBarDataSource(std::shared_ptr<VelmoDataSource> source) {
    barDataSource_ = std::move(source);
    barObservation_.reset();
    if (!barDataSource_)
        return;
    // A refresh of the bar's stories rebuilds the bar. Only the bar: a
    // full reload would restart the list's streaming and drop the answer
    // of the pull that brought the bar its stories.
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    auto& center = platform::current().notifications();
    // Only notices sent by this source, identified by its DataSource pointer, are received.
    const void* sender = static_cast<const DataSource*>(barDataSource_.get());
    barObservation_ = platform::ObserverRegistration(
        center, center.addObserver(
                    kDataSourceUpdatedNotif, sender, [weakSelf](const platform::Notification&) {
                        // The reload is moved to the main loop and skipped when the list is
                        // already gone.
                        platform::mainLoop().runOnMain([weakSelf] {
                            auto self =
                                std::static_pointer_cast<TopHorizontalNavZoomList>(weakSelf.lock());
                            if (self)
                                self->reloadBar();
                        });
                    }));
}

// Articles set here are kept by readBarArticles, but reloadBar clears them and reads the source
// again (or leaves none when there is no source).
void TopHorizontalNavZoomList::setHorizontalNavBarArticles(
    std::optional<ContentItemList> articles) {
    barArticles_ = std::move(articles);
}

// Null entries and ads are left out.
void TopHorizontalNavZoomList::readBarArticles() {
    if (barArticles_ || !barDataSource_)
        return;
    ContentItemList articles;
    auto rows = barDataSource_->getAllContentItems();
    for (const auto& item : *rows) {
        if (item && !item->isAd())
            articles.push_back(item);
    }
    barArticles_ = std::move(articles);
}

int TopHorizontalNavZoomList::cardCount() const {
    return nav_bar::cardCount(barArticles_ ? static_cast<int>(barArticles_->size()) : 0);
}

// The articles are cleared before the read; otherwise readBarArticles would keep the old ones.
void TopHorizontalNavZoomList::reloadBar() {
    barArticles_.reset();
    readBarArticles();
    // The strip is built again and comes back to its first card.
    highlighted_.reset();
    selectedBarRow_.reset();
    // The bar is moved and reloaded only once it has finished loading; before that, only a redraw
    // is asked for.
    if (bar_.loadingComplete()) {
        bar_.moveToItem(0, false);
        bar_.reloadItems();
    }
    setNeedsDisplay();
}

// The bar is rebuilt before the list itself.
void TopHorizontalNavZoomList::reload(bool animated) {
    reloadBar();
    VelmoZoomList::reload(animated);
}

void TopHorizontalNavZoomList::viewWillAppear(bool animated) {
    VelmoZoomList::viewWillAppear(animated);
    // Cards read while away lose their dots.
    setNeedsDisplay();
}

// Shown only when the list's top-level category is "topics" and there is at least one card.
bool TopHorizontalNavZoomList::barShown() const {
    auto source = velmoDataSource();
    return source &&
           source->topLevelCategory() == std::optional<std::string>(tag_filters::kTopics) &&
           cardCount() > 0;
}

std::vector<ui::RowInfo> TopHorizontalNavZoomList::barCards() const {
    std::vector<ui::RowInfo> cards;
    const int count = cardCount();
    const std::string section = listSection();
    const std::string theme = velmo_cells::colorTheme();
    for (int row = 0; row < count; ++row) {
        const auto& item = (*barArticles_)[static_cast<std::size_t>(row)];
        ui::RowInfo card;
        card.title = item->title().value_or("");
        card.thumbnailURL = item->iconUrl().value_or("");
        card.digest = item->digest().value_or("");
        // A card counts as video only when both the high- and low-bandwidth URLs exist.
        const bool video = item->hiBandwidthVideoUrl() && item->loBandwidthVideoUrl();
        card.kind = video ? "video" : "article";
        ui::RowLook look;
        look.height = kBarHeight;
        look.defaultThumbnail = "default_image.png";
        look.thumbnailBorder = ui::Color{109 / 255.0, 109 / 255.0, 109 / 255.0, 1};
        look.selectedOverlay = shownColors().selectedOverlay;
        look.isRead = ReadStatusManager::isReadForDigest(item->digest());
        // Read cards get no dot image.
        if (!look.isRead) {
            look.readDotImage = velmo_cells::readDotImage(
                section, theme, velmo_cells::AllTopicsSections::TopicsOnly);
        }
        card.look = std::move(look);
        cards.push_back(std::move(card));
    }
    return cards;
}

double TopHorizontalNavZoomList::barContentWidth() const {
    return nav_bar::contentWidth(bar_.geometry());
}

// Empty when there are no cards. Other sections take the title of the first article's parent, or
// "" when it has none.
std::string TopHorizontalNavZoomList::barHeaderText() const {
    if (cardCount() == 0)
        return {};
    if (headerSection() == tag_filters::kTopics)
        return "All topics - videos";
    if (headerSection() == "topstories")
        return "Most Popular";
    auto parent = (*barArticles_)[0]->parent();
    return parent ? parent->title().value_or("") : std::string();
}

std::string TopHorizontalNavZoomList::barHeaderImage() const {
    if (headerSection() == "topstories")
        return "titlebar_grey.png";
    return shownColors().headerImage;
}

// Reloads only when the width has changed or loading is unfinished. Example: a second layout at
// the same width after loading does nothing.
void TopHorizontalNavZoomList::barLaidOut(double width) {
    if (width != bar_.geometry().barWidth || !bar_.loadingComplete()) {
        bar_.setBarWidth(width);
        bar_.reloadItems();
    }
}

// Out-of-range cards are ignored.
void TopHorizontalNavZoomList::barCardTapped(int card) {
    if (card < 0 || card >= cardCount())
        return;
    // The centred card's own button answers; the others scroll to the pivot.
    if (bar_.isButtonEnabled(card)) {
        bar_.buttonClicked(card);
        return;
    }
    articleSelected(card);
}

// The highlight shows at once and opening waits kOpenDelay. The weak pointer stops a list that has
// since closed from opening anything.
void TopHorizontalNavZoomList::articleSelected(int card) {
    highlighted_ = card;
    setNeedsDisplay();
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    platform::mainLoop().after(kOpenDelay, [weakSelf] {
        if (auto self = std::static_pointer_cast<TopHorizontalNavZoomList>(weakSelf.lock()))
            self->openSelectedArticle();
    });
}

// Opens the row stored by the bar's didSelectItem, not the tapped card number. Nothing opens
// without a source or a selection.
void TopHorizontalNavZoomList::openSelectedArticle() {
    highlighted_.reset();
    setNeedsDisplay();
    if (!barDataSource_ || !selectedBarRow_)
        return;
    auto screen =
        barDataSource_->viewControllerForSelectedIndexPath(IndexPath{*selectedBarRow_, 0});
    if (!screen)
        return;
    // Pushes when a navigation controller can take it; otherwise presents the screen modally.
    if (auto navigation = pushingNavigationController())
        navigation->pushViewController(screen, true);
    else
        presentViewController(screen, true);
}

}  // namespace velmo
