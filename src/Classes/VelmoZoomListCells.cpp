// How the product lists dress their rows and header: the formatter per
// section, tags and theme, the section's colours, the row kinds and the
// swipe menus.

#include "Classes/Database/ContentItem.h"
#include "Classes/TagFilters.h"
#include "Classes/VelmoDataSource.h"
#include "Classes/VelmoZoomList.h"
#include "lists/ColorString.h"
#include "lists/VelmoCellRules.h"
#include "lists/VelmoTableViewCellFormatter.h"
#include "lists/ViewerMenus.h"
#include "qxkernel/Utility/PreferenceKeys.h"
#include "qxkernel/Utility/QXConfigManager.h"
#include "qxkernel/Utility/QXConfigSections.h"

namespace velmo {

// The result is empty when there is no Velmo data source or it has no ad section key; it picks the
// formatter, the colours and the metrics path below.
std::string VelmoZoomList::listSection() const {
    auto source = velmoDataSource();
    return source ? source->adSectionKey().value_or("") : std::string();
}

void VelmoZoomList::reload(bool animated) {
    // The stored tag filter, or the default one when none is stored, joins the section and the
    // colour theme in choosing the formatter, so a change in any of them shows at the next reload.
    auto tags = tag_filters::stored(prefs::kTagFilter, tag_filters::defaultTagFilter());
    setFormatter(ZoomListFormatter::formatterForName(
        velmo_cells::formatterNameFor(listSection(), tags, velmo_cells::colorTheme())));
    // Every row, the first included, takes the chosen formatter.
    setFeaturedFormatter(nullptr);
    // Cached twitter lookups are cleared before the base reload, so the rows are built again from
    // scratch.
    twitterLookups_ = Dictionary();
    ZoomListWithStreaming::reload(animated);
}

SectionColors VelmoZoomList::colorsForSection(const std::string& section) {
    auto mapping = QXConfigManager::configForKey(config::kColorMapping);
    const Value* entry = &mapping[section];
    // A section whose entry is not a dictionary falls back to the "generic" entry.
    if (!entry->dictionary())
        entry = &mapping["generic"];
    // A missing key gives an empty string, which goes to the parser unchanged.
    const std::string separator = (*entry)["raftSeperatorColor"].stringOr("");
    SectionColors colors;
    colors.separator = color_string::parse(separator);
    // The same colour at alpha 0x59: two more hex digits.
    colors.selectedOverlay = color_string::parse(separator + "59");
    colors.headerImage = (*entry)["image"].stringOr("");
    return colors;
}

void VelmoZoomList::setHeaderAndColorsForSection(const std::string& section) {
    // Once a header section is set, shownColors uses these cached colours in place of the data
    // source's section.
    headerSection_ = section;
    colors_ = colorsForSection(section);
    setNeedsDisplay();
}

SectionColors VelmoZoomList::shownColors() const {
    // An empty header section means none was chosen, so the colours come from the list's section
    // and are read from config on each call.
    return headerSection_.empty() ? colorsForSection(listSection()) : colors_;
}

std::string VelmoZoomList::articleHeaderText() const {
    const int section = sectionForNewContent();
    if (numberOfRows(section) == 0)
        return {};
    // Returns empty text when the new-content section has no rows. The topics header has fixed
    // text; any other section takes the title of the first row's parent item, which is empty when
    // the item or its parent is missing.
    if (headerSection_ == tag_filters::kTopics)
        return "All topics - stories";
    auto item = dataSource()->contentItemAtIndexPath(IndexPath{0, section});
    auto parent = item ? item->parent() : nullptr;
    return parent ? parent->title().value_or("") : std::string();
}

double VelmoZoomList::headerHeight(int section) const {
    // Only the new-content section gets a header, and never in the "search" list; e.g. section 2,
    // when new content is in section 1, gets 0.
    if (section != sectionForNewContent() || listSection() == "search")
        return 0;
    return listsShow() ? kSwitchHeaderHeight : kArticleHeaderHeight;
}

ui::ListLook VelmoZoomList::listLook() const {
    ui::ListLook look = ZoomListWithStreaming::listLook();
    const SectionColors colors = shownColors();
    look.separator = colors.separator;
    if (usesTwitterSeparatorColor()) {
        // The constants are on a 0–255 scale and are divided into the 0–1 range, at full opacity;
        // they replace the section's separator.
        look.separator = ui::Color{kTwitterSeparatorRed / 255.0, kTwitterSeparatorGreen / 255.0,
                                   kTwitterSeparatorBlue / 255.0, 1};
    }
    look.headerImage = colors.headerImage;
    look.headerText = articleHeaderText();
    look.headerHeight = headerHeight(sectionForNewContent());
    look.whiteScrollIndicator = velmo_cells::colorTheme() == "Dark";
    return look;
}

void VelmoZoomList::formatRow(ui::RowInfo& info, const IndexPath& indexPath,
                              const ContentItem& item) const {
    // Rows whose formatter is not a VelmoTableViewCellFormatter get the base formatting. Ads get
    // the banner cell, twitter mode formats tweets, and other rows are formatted for the section
    // and take its selected overlay; each of these three takes its height from rowHeight.
    auto shown = std::dynamic_pointer_cast<VelmoTableViewCellFormatter>(formatterForRow(indexPath));
    if (!shown) {
        ZoomListWithStreaming::formatRow(info, indexPath, item);
        return;
    }
    ui::RowLook look;
    if (item.isAd()) {
        look.cellClass = "StandardBannerAdTableViewCell";
    } else if (twitterSelected()) {
        shown->formatTwitterCell(look, item);
    } else {
        shown->formatCell(look, indexPath, item, listSection());
        look.selectedOverlay = shownColors().selectedOverlay;
    }
    look.height = rowHeight(static_cast<int>(indexPath.section), static_cast<int>(indexPath.row));
    info.look = std::move(look);
}

bool VelmoZoomList::isRowSelectable(const IndexPath& indexPath, const ContentItem& item) const {
    // While twitter is selected no row is selectable, and tweet rows never are; otherwise the base
    // class decides.
    if (twitterSelected() || velmo_cells::isTweet(item))
        return false;
    return ZoomListWithStreaming::isRowSelectable(indexPath, item);
}

void VelmoZoomList::revealedButtonPressed(const IndexPath& indexPath, int button) {
    enum { kShare = 1, kSave = 2, kOpen = 3 };
    // Open acts like a tap even on an ad row, because it returns before the item lookup; ads and
    // unknown buttons get no menu.
    if (button == kOpen) {
        didSelectRow(static_cast<int>(indexPath.section), static_cast<int>(indexPath.row));
        return;
    }
    auto item = dataSource() ? dataSource()->contentItemAtIndexPath(indexPath) : nullptr;
    if (!item || item->isAd() || (button != kShare && button != kSave))
        return;
    auto parent = item->parent();
    // Only a parent titled exactly "Cartoons" labels the item "Cartoon".
    const bool cartoon = parent && parent->title() == std::optional<std::string>("Cartoons");
    ViewerMenuRequest request;
    request.item = item;
    request.title = "";
    request.sectionName = cartoon ? "Cartoon" : "Article";
    // Anchored on the top screen of the navigation the list pushes on.
    auto navigation = pushingNavigationController();
    auto top = navigation ? navigation->topViewController() : nullptr;
    // The list itself anchors the menu when there is no navigation or top controller.
    request.viewController = top ? std::weak_ptr<ui::ViewController>(top) : weak_from_this();
    // E.g. section "news" gives "/news/Share"; only Share sets its own button titles.
    const std::string metric = "/" + listSection();
    if (button == kShare) {
        request.menuClass = viewer_menus::kShareActionSheet;
        request.metricsBasePath = metric + "/Share";
        request.buttonTitles = {"Share by Email", "Post to Twitter", "Post to Facebook"};
    } else {
        request.menuClass = viewer_menus::kSaveActionSheet;
        request.metricsBasePath = metric + "/Save";
    }
    ViewerMenus::show(request);
}

}  // namespace velmo
