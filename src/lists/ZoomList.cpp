/*
 * Implements the list screen on top of its data source. viewDidLoad registers the generic screen
 * classes and subscribes to two notifications: its data source's update notification, which leads
 * to a reload on the main loop, and the foreground notification, which leads to a database update
 * request. The row, height and look queries all read dataSource_ through the formatter a row
 * resolves to. A formatter given by the owner wins over the configured default. A tap is resolved
 * in a fixed order: jump address, child data source, detail screen, then the data source's own
 * viewer. Only the first of these that applies opens a screen.
 */
#include "lists/ZoomList.h"

#include "Classes/Database/ApplicationServices.h"
#include "Classes/Database/ContentItem.h"
#include "Classes/Database/MediaCache.h"
#include "Classes/Database/ReadStatusManager.h"
#include "ads/StandardBannerAdTableViewCell.h"
#include "bridge/WebViewController.h"
#include "lists/DataSource.h"
#include "lists/ZoomListFormatter.h"
#include "lists/ZoomListWithStreaming.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/ui/ScreenClassRegistry.h"
#include "qxkernel/Utility/QXConfigManager.h"
#include "qxkernel/Utility/QXConfigSections.h"

namespace velmo {

namespace {

// The order of checks decides the kind: an ad that has both video addresses is still "ad", and a
// group with both addresses is reported as "video". One video address alone does not count.
std::string kindOf(const ContentItem& item) {
    if (item.isAd())
        return "ad";
    if (item.hiBandwidthVideoUrl() && item.loBandwidthVideoUrl())
        return "video";
    if (item.isGroup())
        return "group";
    return "article";
}

// Gives null when the configuration has no string under the key, or when no formatter is
// registered under that name.
std::shared_ptr<ZoomListFormatter> zoomListDefaultFormatter(const char* key) {
    auto section = QXConfigManager::configForKey(config::kZoomList);
    const std::string* name = section[key].string();
    return name ? ZoomListFormatter::formatterForName(*name) : nullptr;
}

// When there is no application services object, the list counts as online; only a connection
// status of 0 counts as offline.
bool zoomListIsOnline() {
    auto application = ApplicationServices::shared();
    return !application || application->internetConnectionStatus() != 0;
}

}  // namespace

ZoomList::ZoomList(std::shared_ptr<DataSource> dataSource) : dataSource_(std::move(dataSource)) {}

ZoomList::~ZoomList() = default;

// Before the view loads, the data source is only stored, because viewDidLoad subscribes later.
// After that, the list subscribes again (which drops the old subscription) and reloads.
void ZoomList::setDataSource(std::shared_ptr<DataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    if (isViewLoaded()) {
        observeDataSource();
        reload(false);
    }
}

void ZoomList::registerScreenClasses() {
    auto& registry = ui::ScreenClassRegistry::shared();
    // Each name is registered only when it is free, so a class registered earlier under the same
    // name is kept. This makes the repeated calls from viewDidLoad and makeNestedList harmless.
    if (!registry.isRegistered("ZoomList"))
        registry.registerClass("ZoomList", [] { return std::make_shared<ZoomList>(); });
    if (!registry.isRegistered("ZoomListWithStreaming")) {
        registry.registerClass("ZoomListWithStreaming",
                               [] { return std::make_shared<ZoomListWithStreaming>(); });
    }
    if (!registry.isRegistered("WebViewController")) {
        registry.registerClass("WebViewController",
                               [] { return std::make_shared<WebViewController>(); });
    }
}

void ZoomList::viewDidLoad() {
    registerScreenClasses();
    observeDataSource();
    // The closure holds only a weak pointer, so the subscription does not keep the screen alive. A
    // screen that is not visible ignores the foreground notification.
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    auto& center = platform::current().notifications();
    foregroundObservation_ = platform::ObserverRegistration(
        center, center.addObserver(kApplicationWillEnterForegroundNotification, nullptr,
                                   [weakSelf](const platform::Notification&) {
                                       auto self =
                                           std::static_pointer_cast<ZoomList>(weakSelf.lock());
                                       if (self && self->isVisible())
                                           self->requestDatabaseUpdate();
                                   }));
}

void ZoomList::observeDataSource() {
    // The old subscription is dropped before the null check, so clearing the data source also
    // stops updates from the previous one.
    dataSourceObservation_.reset();
    if (!dataSource_)
        return;
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    auto& center = platform::current().notifications();
    // The observation is keyed to this data source's address, taken as a DataSource pointer.
    const void* sender = static_cast<const DataSource*>(dataSource_.get());
    dataSourceObservation_ = platform::ObserverRegistration(
        center, center.addObserver(
                    kDataSourceUpdatedNotif, sender, [weakSelf](const platform::Notification&) {
                        // Lists change on the main loop only.
                        platform::mainLoop().runOnMain([weakSelf] {
                            // The list may be destroyed before the queued task runs; the lock then
                            // fails and nothing happens.
                            if (auto self = std::static_pointer_cast<ZoomList>(weakSelf.lock()))
                                self->dataSourceUpdated();
                        });
                    }));
}

void ZoomList::dataSourceUpdated() {
    reload(true);
}

void ZoomList::viewWillAppear(bool /*animated*/) {
    // When a screen is presented over the list, the request returns false, and viewDidAppear tries
    // again.
    waitToRequestUpdateDB_ = !requestDatabaseUpdate();
    updateTableViewCellsReadStatus(0);
}

void ZoomList::updateTableViewCellsReadStatus(int /*section*/) {
    // A redraw happens only when at least one item was read since the marker. The section argument
    // is not used.
    auto read = ReadStatusManager::getReadItemsSinceMarker();
    if (read && !read->empty())
        setNeedsDisplay();
}

void ZoomList::viewDidAppear(bool /*animated*/) {
    // This stays pending while the presented screen remains; the next appearance tries again.
    if (waitToRequestUpdateDB_)
        waitToRequestUpdateDB_ = !requestDatabaseUpdate();
}

void ZoomList::viewWillDisappear(bool /*animated*/) {
    // Leaving the screen closes any open swipe menu.
    hideRevealedRow();
}

// ---- Formatters ----

void ZoomList::setFormatter(std::shared_ptr<ZoomListFormatter> formatter) {
    // The flag lets an owner set a null formatter on purpose. formatter() then returns null
    // instead of the configured default.
    formatter_ = std::move(formatter);
    formatterGiven_ = true;
    setNeedsDisplay();
}

void ZoomList::setFeaturedFormatter(std::shared_ptr<ZoomListFormatter> formatter) {
    featuredFormatter_ = std::move(formatter);
    featuredFormatterGiven_ = true;
    setNeedsDisplay();
}

std::shared_ptr<ZoomListFormatter> ZoomList::formatter() const {
    // The default is looked up in the registry on every call; the list keeps no copy of it.
    return formatterGiven_ ? formatter_ : zoomListDefaultFormatter("DefaultFormatter");
}

std::shared_ptr<ZoomListFormatter> ZoomList::featuredFormatter() const {
    return featuredFormatterGiven_ ? featuredFormatter_
                                   : zoomListDefaultFormatter("DefaultFeaturedFormatter");
}

std::shared_ptr<ZoomListFormatter> ZoomList::formatterForRow(const IndexPath& indexPath) const {
    // Row 0 of every section asks for the featured formatter and falls back to the plain one when
    // there is none.
    if (indexPath.row == 0) {
        if (auto featured = featuredFormatter())
            return featured;
    }
    return formatter();
}

double ZoomList::rowHeight(int section, int row) const {
    // IndexPath takes the row first, then the section.
    const IndexPath indexPath{row, section};
    auto shown = formatterForRow(indexPath);
    if (!shown)
        return 44;
    auto item = dataSource_ ? dataSource_->contentItemAtIndexPath(indexPath) : nullptr;
    // A height of 0 (meaning "the list's own") or any smaller value becomes 44. For example, 30
    // gives 44 and 80 gives 80.
    return std::max(44.0, shown->heightForRow(indexPath, item.get()));
}

double ZoomList::headerHeight(int section) const {
    auto shown = formatter();
    if (!shown || !dataSource_ || section < 0)
        return 0;
    // Only as many sections as the list has rows in its first section get
    // a header, each with the item at that index.
    if (dataSource_->dataCountForSection(0) <= section)
        return 0;
    // Because IndexPath takes the row first, this is row `section` of section 0. For example, the
    // header of section 2 uses the third row of the first section.
    auto item = dataSource_->contentItemAtIndexPath(IndexPath{section, 0});
    return shown->heightForHeaderInSection(section, item.get());
}

ui::ListLook ZoomList::listLook() const {
    // Without a formatter, the list keeps ui::ListLook's default colours.
    ui::ListLook look;
    if (auto shown = formatter()) {
        look.background = shown->tableBackgroundColor();
        look.separator = shown->tableSeparatorColor();
    }
    return look;
}

void ZoomList::formatRow(ui::RowInfo& info, const IndexPath& indexPath,
                         const ContentItem& item) const {
    // Ad rows keep their plain info; their banner comes from adRowView.
    if (item.isAd())
        return;
    auto shown = formatterForRow(indexPath);
    if (!shown)
        return;
    ui::RowLook look;
    // The display pass runs after formatCell, so it can adjust what formatCell set.
    shown->formatCell(look, indexPath, item);
    shown->formatCellForDisplay(look, indexPath, item);
    // The height is set after both passes, so the 44-point minimum from rowHeight applies whatever
    // height the formatter chose.
    look.height = rowHeight(indexPath.section, indexPath.row);
    info.look = std::move(look);
}

bool ZoomList::isRowSelectable(const IndexPath&, const ContentItem& item) const {
    return !item.isAd();
}

// ---- Swipe menus ----

void ZoomList::revealRow(int section, int row) {
    // The row shown before closes its menu.
    revealed_ = IndexPath{row, section};
    setNeedsDisplay();
}

void ZoomList::hideRevealedRow() {
    // Nothing is redrawn when no menu is open, so frequent scroll callbacks cost nothing.
    if (!revealed_)
        return;
    revealed_.reset();
    setNeedsDisplay();
}

void ZoomList::didScroll() {
    hideRevealedRow();
}

void ZoomList::pressRevealedButton(int section, int row, int button) {
    const IndexPath indexPath{row, section};
    // The menu is closed before the hook runs, so an override already sees revealedRow() empty.
    hideRevealedRow();
    revealedButtonPressed(indexPath, button);
}

void ZoomList::revealedButtonPressed(const IndexPath&, int) {}

bool ZoomList::requestDatabaseUpdate() {
    // A screen that may not start updates reports success, so viewDidAppear does not wait to
    // retry.
    if (!canTriggerDBUpdate)
        return true;
    auto navigation = pushingNavigationController();
    // A screen presented over the navigation controller postpones the update, and the call returns
    // false.
    if (navigation && navigation->presentedViewController())
        return false;
    // When there is no application services object, the request still counts as done.
    if (auto delegate = ApplicationServices::shared())
        delegate->updateDBAfterEnteringForeground();
    return true;
}

void ZoomList::reload(bool /*animated*/) {
    // The counter backs reloadCount(); the animated flag is ignored.
    ++reloads_;
    setNeedsDisplay();
}

// ---- Rows ----

int ZoomList::numberOfSections() const {
    if (!dataSource_)
        return 0;
    // A data source without a section count shows one section.
    return static_cast<int>(dataSource_->sectionCount().value_or(1));
}

int ZoomList::numberOfRows(int section) const {
    return dataSource_ ? static_cast<int>(dataSource_->dataCountForSection(section)) : 0;
}

ui::RowInfo ZoomList::rowInfo(int section, int row) const {
    ui::RowInfo info;
    auto item =
        dataSource_ ? dataSource_->contentItemAtIndexPath(IndexPath{row, section}) : nullptr;
    // A missing data source or item yields a default RowInfo: an empty, unformatted row.
    if (!item)
        return info;
    // Absent text fields become empty strings rather than being left unset.
    info.title = item->title().value_or("");
    info.subtitle = item->subtitle().value_or("");
    info.thumbnailURL = item->iconUrl().value_or("");
    info.digest = item->digest().value_or("");
    info.isAd = item->isAd();
    info.kind = kindOf(*item);
    const IndexPath indexPath{row, section};
    info.selectable = isRowSelectable(indexPath, *item);
    formatRow(info, indexPath, *item);
    return info;
}

std::shared_ptr<ui::View> ZoomList::adRowView(int section, int row) {
    const IndexPath indexPath{row, section};
    auto item = dataSource_ ? dataSource_->contentItemAtIndexPath(indexPath) : nullptr;
    if (!item || !item->isAd())
        return nullptr;
    // The cells are keyed by position, not by item. The first request creates an empty slot, and a
    // later ad at the same position reuses that cell.
    auto& cell = adCells_[{indexPath.section, indexPath.row}];
    const double width = platform::current().device().orientedScreenSize().width;
    const ui::Rect bounds{0, 0, width, rowHeight(section, row)};
    // A cell is created once with the current bounds. Later it is resized and laid out again only
    // when the screen width or the row height changed.
    if (!cell)
        cell = StandardBannerAdTableViewCell::create(bounds);
    if (cell->contentView()->frame() != bounds) {
        cell->contentView()->setFrame(bounds);
        cell->layoutSubviews();
    }
    // An ad row holds its section's key; the list's own item its keywords.
    std::string keywords;
    // Keywords come from the data source's root item and are empty when it has none or has no
    // keywords.
    if (auto root = dataSource_->rootContentItem())
        keywords = root->adKeywordsAsString().value_or("");
    // A new ad is requested every time the row view is asked for, not only when the cell is
    // created.
    cell->requestAnAdForAreaName(item->appUniqueKey().value_or(""), keywords);
    return cell->contentView();
}

std::shared_ptr<StandardBannerAdTableViewCell> ZoomList::adCell(const IndexPath& indexPath) const {
    auto found = adCells_.find({indexPath.section, indexPath.row});
    return found == adCells_.end() ? nullptr : found->second;
}

void ZoomList::didSelectRow(int section, int row) {
    // While one selection is being resolved, a nested tap (for example one triggered while a
    // screen is being pushed) is dropped.
    if (!dataSource_ || resolvingSelection_)
        return;
    // Nothing else is selected while one selection is resolved.
    resolvingSelection_ = true;
    resolveSelection(IndexPath{row, section});
    resolvingSelection_ = false;
}

void ZoomList::resolveSelection(const IndexPath& indexPath) {
    auto item = dataSource_->contentItemAtIndexPath(indexPath);
    if (!item || !isRowSelectable(indexPath, *item))
        return;

    // A jump address wins over every other kind of selection. The screen class is the one the data
    // source names, or "WebViewController" when it names none. A class that is not a web screen
    // leaves the tap unanswered, with a log line.
    if (auto url = dataSource_->jumpURLForSelectedIndexPath(indexPath)) {
        std::string name = dataSource_->viewControllerForSectionAtIndexPath(indexPath).value_or(
            "WebViewController");
        auto page = ui::ScreenClassRegistry::shared().makeAs<WebViewController>(name);
        if (!page) {
            platform::log("\"" + name + "\" is no web screen; " + *url + " not opened");
            return;
        }
        page->loadURL(*url);
        openSelected(page, indexPath);
        return;
    }
    if (auto child = dataSource_->dataSourceForSelectedIndexPath(indexPath)) {
        auto nested = makeNestedList(std::move(child), indexPath);
        if (!nested)
            return;
        // The nested list passes taps on to the same detail screen and pushes onto the same
        // navigation controller as this list.
        nested->detailViewController = detailViewController;
        nested->navigationControllerToUse = navigationControllerToUse;
        openSelected(nested, indexPath);
        return;
    }
    // The detail screen is pushed only when the data source reports it showed the row, and only
    // onto navigationControllerToUse, not this screen's own navigation controller.
    if (detailViewController &&
        dataSource_->showIndexPathInDetailViewController(indexPath, *detailViewController)) {
        if (auto navigation = navigationControllerToUse.lock())
            navigation->pushViewController(detailViewController, true);
        return;
    }
    // This is the last resort; when the data source gives no viewer, the tap does nothing.
    if (auto viewer = dataSource_->viewControllerForSelectedIndexPath(indexPath))
        openSelected(viewer, indexPath);
}

std::shared_ptr<ZoomList> ZoomList::makeNestedList(std::shared_ptr<DataSource> dataSource,
                                                   const IndexPath& indexPath) {
    // This makes sure the generic names exist before the lookup, even when this screen was not
    // created through viewDidLoad.
    registerScreenClasses();
    std::string name =
        dataSource_->zoomListNIBForSelectedIndexPath(indexPath).value_or(interfaceFileName());
    auto& registry = ui::ScreenClassRegistry::shared();
    // Checking for registration apart from makeAs keeps the two log lines distinct: no class under
    // the name, versus a class that is not a list.
    if (!registry.isRegistered(name)) {
        platform::log("No list screen class named \"" + name + "\"; the group is not opened");
        return nullptr;
    }
    auto nested = registry.makeAs<ZoomList>(name);
    if (!nested) {
        platform::log("\"" + name + "\" is no list screen; the group is not opened");
        return nullptr;
    }
    // The nested view has not loaded yet, so this only stores the data source.
    nested->setDataSource(std::move(dataSource));
    return nested;
}

std::shared_ptr<ui::NavigationController> ZoomList::pushingNavigationController() const {
    // The weak navigation controller is preferred while it lives; otherwise this screen's own
    // navigation controller is used, which may be none.
    if (auto navigation = navigationControllerToUse.lock())
        return navigation;
    return navigationController();
}

void ZoomList::openSelected(const std::shared_ptr<ui::ViewController>& screen,
                            const IndexPath& indexPath) {
    // A title the screen already has is kept; the data source's display text fills only an empty
    // one.
    if (screen->title.empty()) {
        if (auto text = dataSource_->displayTextForElementAtIndexPath(indexPath))
            screen->title = *text;
    }
    if (auto navigation = pushingNavigationController()) {
        navigation->pushViewController(screen, true);
    } else {
        // Without any navigation controller, the screen is presented over this one instead of
        // pushed.
        presentViewController(screen, true);
    }
}

bool ZoomList::requestThumbnail(const std::string& url, ui::ThumbnailReady ready,
                                std::shared_ptr<void>& handle) {
    auto cache = MediaCache::instance();
    // What the cache holds is read from its file, not fetched: cheap enough
    // for the main loop.
    if (cache->haveImageForURL(url)) {
        // When the cache claims the picture but cannot read its data, the code falls through to
        // the online check and a download.
        if (auto bytes = cache->dataForURL(url)) {
            ready(std::move(bytes));
            return true;
        }
    }
    // Offline, a picture the cache lacks is not asked for.
    if (!zoomListIsOnline()) {
        // Offline, the callback runs at once with no data, so the row stops waiting.
        ready(nullptr);
        return true;
    }
    // The handle is the request's target: letting it go drops the request
    // from the queue and stops its callback.
    std::weak_ptr<MediaCache> weakCache = cache;
    // A fresh heap int gives the request a unique token to cancel by. The deleter holds the cache
    // only weakly, so a handle that outlives the cache skips the cancel but still frees the token.
    std::shared_ptr<void> target(new int(0), [weakCache](void* token) {
        if (auto owner = weakCache.lock())
            owner->cancelAsyncDownloadsForTarget(token);
        delete static_cast<int*>(token);
    });
    cache->asyncImageForURL(
        url, target,
        cache->deliverOnMainLoop(target,
                                 [ready = std::move(ready)](const DeferredDownloadResult& result) {
                                     ready(result.data);
                                 }));
    // Every path returns true. Only a download hands back a handle; the cached and offline answers
    // leave it untouched.
    handle = std::move(target);
    return true;
}

}  // namespace velmo
