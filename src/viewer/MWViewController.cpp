/*
 * A story screen that shows items through the template package's start page. loadFromContentItem
 * and navigateTo turn parameters into an item and either reload this screen's web view or push a
 * new screen that shares the package, navigation controller and database. The page reports back
 * through viewUpdated, which stores the next and previous digests; moveTo uses them to switch
 * items by telling the page instead of reloading it. navigateToParameters_ is the shared state:
 * loads, moves and reports rewrite it, and urlFromParameters rebuilds the address from it.
 * Lifecycle and application events reach the page as script calls.
 */
#include "viewer/MWViewController.h"

#include "platform/AsciiText.h"

#include "Classes/Database/ApplicationServices.h"
#include "Classes/Database/ArchivedContentItemManager.h"
#include "Classes/Database/ContentItem.h"
#include "Classes/Database/ReadStatusManager.h"
#include "bridge/QXBAnswerScript.h"
#include "bridge/QXBManager.h"
#include "bridge/QXBOrigin.h"
#include "lists/DataSource.h"
#include "lists/ViewerMenus.h"
#include "lists/WovenArticleDataSource.h"
#include "platform/AppContext.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/ui/NavigationController.h"
#include "qxkernel/Utility/PreferenceKeys.h"
#include "viewer/MWHtmlPackage.h"
#include "viewer/commands/CloudSearchCommandSet.h"
#include "viewer/commands/MWCommandSet.h"

namespace velmo {

namespace {

// Keys of the page's parameters and report; the placeholder is replaced by the ad area in metric
// paths.
constexpr const char* kHistory = "history";
constexpr const char* kDigest = "digest";
constexpr const char* kId = "id";
constexpr const char* kKey = "key";
constexpr const char* kNext = "next";
constexpr const char* kPrevious = "previous";
constexpr const char* kMetric = "metric";
constexpr const char* kSectionPlaceholder = "@section@";

// The flag lives per application context, so the command sets are added once per context however
// many screens are made.
struct Registration {
    bool commandSetsRegistered = false;
};

bool& commandSetsRegistered() {
    return platform::AppContext::current().get<Registration>().commandSetsRegistered;
}

// Only string values count; a number or a missing key gives none.
std::optional<std::string> stringOf(const Dictionary& dictionary, std::string_view key) {
    if (const std::string* text = dictionary.get(key).string())
        return *text;
    return std::nullopt;
}

}  // namespace

// Getting the active package creates it on first use, which may start its download.
MWViewController::MWViewController() : htmlPackage_(MWHtmlPackage::activeHtmlPackage()) {
    registerCommandSets();
    // Story pages decide their own navigation; links leave only when the
    // reader agrees, and the page shows its own loading state.
    allowBrowsing = false;
    showActivityIndicator = false;
    // Runs after htmlPackage_ is set, so the trusted origin reflects that package.
    trustPackagePages();
}

MWViewController::~MWViewController() = default;

void MWViewController::registerCommandSets() {
    if (commandSetsRegistered())
        return;
    commandSetsRegistered() = true;
    QXBManager::registerCommandSet(MWCommandSet());
    QXBManager::registerCommandSet(CloudSearchCommandSet());
}

// --- What the screen shows -------------------------------------------------------

void MWViewController::setHtmlPackage(std::shared_ptr<MWHtmlPackage> package) {
    htmlPackage_ = std::move(package);
    // The origin is recomputed, so a screen given another package trusts that package's
    // directories instead.
    trustPackagePages();
}

void MWViewController::trustPackagePages() {
    // The package's pages (shipped or installed) may run the viewer's
    // commands; any other page shown in this web view runs none.
    QXBOrigin origin = QXBOrigin::none();
    // Both directories are added: the origin may still be the bundle copy while an update installs
    // into unpackedPath, and pages may come from either.
    if (htmlPackage_) {
        if (htmlPackage_->originPath())
            origin = origin.withPackageDirectory(*htmlPackage_->originPath());
        if (htmlPackage_->unpackedPath())
            origin = origin.withPackageDirectory(*htmlPackage_->unpackedPath());
    }
    setBridgeOrigin(std::move(origin));
}

std::shared_ptr<DataSource> MWViewController::dataSource() {
    // Created on demand; when the view is not loaded yet, viewDidLoad observes it later.
    if (!dataSource_) {
        dataSource_ = DataSource::create<WovenArticleDataSource>();
        if (isViewLoaded())
            observeDataSource();
    }
    return dataSource_;
}

void MWViewController::setDataSource(std::shared_ptr<DataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    if (isViewLoaded())
        observeDataSource();
}

void MWViewController::observeDataSource() {
    // The old observation is dropped first, so switching sources leaves a single observer and a
    // null source leaves none.
    dataSourceObservation_.reset();
    if (!dataSource_)
        return;
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    auto& center = platform::current().notifications();
    // Notifications are filtered by this source's address, so other sources' updates do not reach
    // the screen; the weak capture lets the screen go while still registered.
    dataSourceObservation_ = platform::ObserverRegistration(
        center, center.addObserver(
                    kDataSourceUpdatedNotif, static_cast<const DataSource*>(dataSource_.get()),
                    [weak](const platform::Notification&) {
                        if (auto screen = std::dynamic_pointer_cast<MWViewController>(weak.lock()))
                            screen->dataSourceUpdated();
                    }));
}

std::shared_ptr<ui::NavigationController> MWViewController::pushingNavigationController() const {
    // A navigation controller handed over by the opening screen wins over the one this screen sits
    // in.
    if (auto navigation = navigationControllerToUse.lock())
        return navigation;
    return navigationController();
}

void MWViewController::contentItemDidChange() {
    // An override title replaces the base refresh entirely.
    if (overrideTitle) {
        title = *overrideTitle;
        setNeedsDisplay();
        return;
    }
    ContentItemViewer::contentItemDidChange();
}

// --- Navigation ---------------------------------------------------------------------

bool MWViewController::loadFromContentItem(std::shared_ptr<ContentItem> item) {
    if (!item)
        return false;
    setContentItem(item);
    // Lookup order: digest, then a nonzero pk as id, then the app key; an item with none gets only
    // history. For pk 42 and no digest the parameters are history NO and id "42".
    Dictionary parameters{{kHistory, Value("NO")}};
    if (item->digest())
        parameters.set(kDigest, Value(*item->digest()));
    else if (item->pk() != 0)
        parameters.set(kId, Value(std::to_string(item->pk())));
    else if (item->appUniqueKey())
        parameters.set(kKey, Value(*item->appUniqueKey()));
    return navigateTo(parameters);
}

bool MWViewController::navigateTo(const Dictionary& parameters) {
    Dictionary merged = parameters;
    // Extra parameters overwrite caller parameters of the same name.
    for (const auto& [key, value] : additionalUrlParameters())
        merged.set(key, value);

    auto item = contentItemFromParameters(merged);
    // An unknown item changes nothing; like every other path this one answers true.
    if (!item)
        return true;

    const Value* history = merged.find(kHistory);
    // A history value that reads as false reloads this screen; an absent or true one opens a new
    // screen.
    if (history && !history->boolValue()) {
        navigateToParameters_ = std::move(merged);
        setContentItem(std::move(item));
        loadPage();
        return true;
    }

    // Subclasses make the screen; the base makes none, and then nothing is pushed.
    auto screen = newViewControllerForContentItem(item, merged);
    if (!screen)
        return true;
    screen->setHtmlPackage(htmlPackage_);
    screen->navigationControllerToUse = navigationControllerToUse;
    // A data source of the same database, rooted at the item.
    auto source = DataSource::create<WovenArticleDataSource>(dataSource()->database(), nullptr);
    source->setRootContentItem(item);
    screen->setDataSource(std::move(source));
    screen->setNavigateToParameters(std::move(merged));
    screen->setContentItem(item);
    // When the new screen's view is not loaded yet, loadPage only marks the load pending and
    // viewWillAppear carries it out after the push.
    screen->loadPage();
    if (auto navigation = pushingNavigationController())
        navigation->pushViewController(screen, true);
    return true;
}

std::shared_ptr<MWViewController> MWViewController::newViewControllerForContentItem(
    const std::shared_ptr<ContentItem>& /*item*/, const Dictionary& /*parameters*/) {
    // A page can ask for this, so it is a logged failure rather than a crash.
    platform::log(
        "Unimplemented Method: Must override "
        "MWViewController:newViewControllerForContentItem:andParams");
    return nullptr;
}

void MWViewController::loadPage() {
    if (!isViewLoaded() || !getEmbeddedWebView()) {
        // Deferred until there is a web view; viewWillAppear retries.
        loadPending_ = true;
        return;
    }
    loadPending_ = false;
    auto url = urlFromParameters(navigateToParameters_);
    if (!url) {
        platform::log("story screen: there is no template package to show the story with");
        return;
    }
    loadURL(*url);
    evaluateInPage("Api.queueReady()");
}

PageGeometry MWViewController::pageGeometry() const {
    const auto& device = platform::current().device();
    PageGeometry geometry;
    // Without a web view, width and height stay 0 in the address.
    if (const auto& area = webView()) {
        geometry.width = area->frame().width;
        geometry.height = area->frame().height;
    }
    geometry.scale = device.scale;
    geometry.screenWidth = device.screenSize.width;
    geometry.screenHeight = device.screenSize.height;
    return geometry;
}

std::optional<std::string> MWViewController::urlFromParameters(const Dictionary& parameters) const {
    if (!htmlPackage_)
        return std::nullopt;
    auto startPage = htmlPackage_->startPage();
    if (!startPage)
        return std::nullopt;
    std::string address = pageAddress(*startPage, parameters, pageGeometry(), swipeList_);
    // The page takes the reader's colour theme, as the lists do.
    if (auto theme = platform::current().preferences().stringForKey(prefs::kColorTheme))
        address += "&theme=" + QXBAnswerScript::safeEncoding(asciiLowercase(*theme));
    return address;
}

std::shared_ptr<ContentItem> MWViewController::contentItemFromParameters(
    const Dictionary& parameters) {
    // A key wins over a digest and a digest over an id; a key names a container item through the
    // data source.
    if (auto key = stringOf(parameters, kKey)) {
        auto source = dataSource();
        return source ? source->getContainerContentItemWithKey(*key) : nullptr;
    }
    if (auto digest = stringOf(parameters, kDigest))
        return archiveAwareGetContentItem(*digest);
    if (auto id = stringOf(parameters, kId)) {
        auto source = dataSource();
        return source ? source->contentItemForId(Value(*id)) : nullptr;
    }
    return nullptr;
}

std::shared_ptr<ContentItem> MWViewController::retrieveFromArchive(std::string_view digest) {
    // The first saved item with that digest wins; saved items without a digest are skipped.
    for (const auto& saved : ArchivedContentItemManager::instance()->contentItems()) {
        if (saved && saved->digest() && *saved->digest() == digest)
            return saved;
    }
    return nullptr;
}

std::shared_ptr<ContentItem> MWViewController::archiveAwareGetContentItem(std::string_view digest) {
    auto saved = retrieveFromArchive(digest);
    auto source = dataSource();
    auto listed = source ? source->contentItemForDigest(digest) : nullptr;
    // An item in this screen's list is preferred, and it is marked saved when the archive also
    // holds it.
    if (listed) {
        if (saved)
            listed->setIsSavedItem(true);
        return listed;
    }
    if (!saved)
        return nullptr;
    // The saved items are shared by every screen: what this screen attaches
    // goes on a copy of its own.
    auto copy = std::make_shared<ContentItem>(*saved);
    if (source)
        copy->setDatabase(source->database());
    // The copy is parented to the current item unless it has a parent of its own or the current
    // item is that very saved object.
    if (!copy->parent() && contentItem() != saved)
        copy->setParent(contentItem());
    return copy;
}

// --- The page's report ----------------------------------------------------------------

void MWViewController::viewUpdated(const Dictionary& report) {
    // A settings-only report changes nothing, not even the ads.
    if (const Value* settings = report.find("settingsUpdated"); settings && settings->boolValue())
        return;

    // A missing or non-string digest disables that way, so the control follows the page's last
    // report.
    nextItemDigest_ = stringOf(report, kNext);
    setNextEnabled(nextItemDigest_.has_value());
    previousItemDigest_ = stringOf(report, kPrevious);
    setPreviousEnabled(previousItemDigest_.has_value());

    // Only a report with a metric counts as a page view: the stored parameters then follow the
    // page's current, next and previous digests, so a later reload or move starts from where the
    // reader is.
    if (auto metric = stringOf(report, kMetric)) {
        Dictionary parameters = navigateToParameters_;
        if (contentItem() && contentItem()->digest())
            parameters.set(kDigest, Value(*contentItem()->digest()));
        if (nextItemDigest_)
            parameters.set(kNext, Value(*nextItemDigest_));
        else
            parameters.remove(kNext);
        if (previousItemDigest_)
            parameters.set(kPrevious, Value(*previousItemDigest_));
        else
            parameters.remove(kPrevious);
        navigateToParameters_ = std::move(parameters);

        recordPageMetric(*metric);
        if (contentItem())
            ReadStatusManager::addDigestToReadItems(contentItem()->digest());
    }
    handleAds(adArea().value_or(""));
}

void MWViewController::recordPageMetric(const std::string& metric) {
    std::string path = metric;
    // With ad area "sports", "/@section@/story" becomes "/sports/story"; without an area the
    // placeholder stays.
    if (auto area = adArea())
        path = replaceAll(std::move(path), kSectionPlaceholder, *area);
    recordContentView(path);
}

// --- Previous and next ------------------------------------------------------------------

std::shared_ptr<ContentItemViewerDelegate> MWViewController::viewerDelegate() const {
    // A delegate set from outside wins; otherwise the screen answers its own previous and next
    // through moveTo.
    if (auto chosen = ContentItemViewer::viewerDelegate())
        return chosen;
    // The method is const and weak_from_this is typed as the base view controller, hence both
    // casts.
    auto self = std::const_pointer_cast<ui::ViewController>(weak_from_this().lock());
    return std::dynamic_pointer_cast<MWViewController>(self);
}

void MWViewController::setViewerDelegate(std::weak_ptr<DataSource> dataSource) {
    // A data source never becomes the delegate here; it is adopted only when the screen has none,
    // so previous and next stay with moveTo.
    if (!dataSource_) {
        if (auto source = dataSource.lock())
            setDataSource(std::move(source));
    }
}

void MWViewController::viewerDidPressNextButton(ContentItemViewer& /*viewer*/) {
    moveTo(Direction::Next);
}

void MWViewController::viewerDidPressPreviousButton(ContentItemViewer& /*viewer*/) {
    moveTo(Direction::Previous);
}

void MWViewController::moveTo(Direction direction) {
    const bool next = direction == Direction::Next;
    const std::optional<std::string> digest = next ? nextItemDigest_ : previousItemDigest_;
    // Nothing happens without a digest from the page's last report.
    if (!digest)
        return;
    Dictionary parameters = navigateToParameters_;
    parameters.set(kDigest, Value(*digest));
    // The last URL becomes what a reload would show, without loading it.
    if (auto url = urlFromParameters(parameters))
        setLastURL(*url);
    // The page switches by itself; it is told, not reloaded.
    if (auto item = archiveAwareGetContentItem(*digest)) {
        setContentItem(std::move(item));
        evaluateInPage(next ? "Api.fireNativeButton( 'Next' );"
                            : "Api.fireNativeButton( 'Previous' );");
    }
    // The parameters move to the new digest even when no item was found and the page was not told.
    navigateToParameters_ = std::move(parameters);
}

// --- Back and the logo --------------------------------------------------------------------

bool MWViewController::showsGroupItem() const {
    return contentItem() && contentItem()->isGroup();
}

void MWViewController::updateDatabaseIfPending() {
    if (auto delegate = ApplicationServices::shared())
        delegate->updateDBAfterEnteringForeground();
}

void MWViewController::backButtonClick() {
    // Group screens refresh the database when appearing and on foreground; other screens refresh
    // as the reader leaves.
    if (!showsGroupItem())
        updateDatabaseIfPending();
    auto navigation = navigationController();
    // Only the top screen pops itself, so a press on a screen below it does nothing.
    if (navigation && navigation->topViewController().get() == this)
        navigation->popViewController(true);
}

std::vector<ui::ButtonInfo> MWViewController::buttons() const {
    // back and logo come ahead of the base buttons, and pressButton checks them first as well.
    std::vector<ui::ButtonInfo> all{{"back", true}, {"logo", true}};
    for (auto& button : ContentItemViewer::buttons())
        all.push_back(std::move(button));
    return all;
}

bool MWViewController::pressButton(const std::string& name) {
    if (name == "back") {
        backButtonClick();
        return true;
    }
    if (name == "logo") {
        logoClicked();
        return true;
    }
    return ContentItemViewer::pressButton(name);
}

void MWViewController::logoClicked() {
    if (auto navigation = navigationController())
        navigation->popToRootViewController(true);
}

// --- Menus ----------------------------------------------------------------------------------

void MWViewController::shareAction(std::shared_ptr<ContentItem> item) {
    // The metric "/<metric path>/Share" is recorded before either menu, when the screen records
    // share metrics.
    if (recordsShareMetric())
        recordContentView("/" + metricString() + "/Share");
    if (!platform::current().device().isTablet()) {
        ContentItemViewer::shareAction(std::move(item));
        return;
    }
    ViewerMenuRequest request;
    request.menuClass = viewer_menus::kSharingPopover;
    request.item = item ? std::move(item) : contentItem();
    request.sectionName = "Article";
    request.viewController = weak_from_this();
    request.metricsBasePath = "/" + metricString() + "/Share";
    // The popover points at a small 2 by 4 rectangle at the last tap.
    request.anchor = ui::Rect{lastTapLocation.x, lastTapLocation.y, 2, 4};
    ViewerMenus::show(request);
}

void MWViewController::shareActionWithParams(const Dictionary& params) {
    // On tablets this path does nothing, not even the metric; sharing there goes through
    // shareAction's popover.
    if (platform::current().device().isTablet())
        return;
    if (recordsShareMetric())
        recordContentView("/" + metricString() + "/Share");
    ContentItemViewer::shareActionWithParams(params);
}

bool MWViewController::shouldShowAds(const std::string& /*section*/) {
    // Group items show no ads, whatever the section.
    return !showsGroupItem();
}

// --- Lifecycle ------------------------------------------------------------------------------

void MWViewController::viewDidLoad() {
    ContentItemViewer::viewDidLoad();
    // Makes the source if needed, then observes it explicitly, because a source made before the
    // view loaded is not observed yet.
    dataSource();
    observeDataSource();
}

void MWViewController::viewWillAppear(bool animated) {
    ContentItemViewer::viewWillAppear(animated);
    // A load asked for before the view existed runs now.
    if (loadPending_)
        loadPage();
    if (isVisible() && showsGroupItem())
        updateDatabaseIfPending();
    // The foreground event is skipped while another screen is presented, and once after
    // dataSourceUpdated has reloaded the page.
    if (!presentedViewController() && updatedDataPresentedToUser_)
        evaluateInPage("Api.fireForeground();");
    updatedDataPresentedToUser_ = true;
}

void MWViewController::viewWillDisappear(bool animated) {
    ContentItemViewer::viewWillDisappear(animated);
    evaluateInPage("Api.fireBackground();");
}

void MWViewController::applicationDidEnterBackground() {
    // The page gets the same background event whether the screen goes away or the application
    // does.
    evaluateInPage("Api.fireBackground();");
}

void MWViewController::applicationWillEnterForeground() {
    // Group screens, while visible, refresh the database when the application returns.
    if (isVisible() && showsGroupItem())
        updateDatabaseIfPending();
}

void MWViewController::dataSourceUpdated() {
    // Only screens that opt in reload: the page reloads in place with history NO, and its next
    // appearance sends no foreground event.
    if (!reloadsOnDataSourceUpdate())
        return;
    updatedDataPresentedToUser_ = false;
    Dictionary parameters = navigateToParameters_;
    parameters.set(kHistory, Value("NO"));
    navigateTo(parameters);
}

}  // namespace velmo
