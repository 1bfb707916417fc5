/*
 * Implements the story screen on the ad-enabled web view controller. It holds the current content
 * item and takes its title, ad keywords and ad area from the item or its ancestors. It moves to
 * the previous or next item by asking a delegate, often a list's data source wrapped in an adapter
 * the viewer owns. Moves are gated by the enabled flags, by swipe-capable component names or the
 * visible pagination control, and by a short transition window that drops repeated requests. Web
 * view navigations are intercepted to open mail composition and the page's share, save and font
 * actions. Each appearance and each move records a content-view metric under a base path shared by
 * the whole class.
 */
#include "viewer/ContentItemViewer.h"

#include "Classes/Database/ApplicationServices.h"
#include "Classes/Database/ContentItem.h"
#include "lists/DataSource.h"
#include "platform/AppContext.h"
#include "platform/AsciiText.h"
#include "platform/NumberText.h"
#include "platform/Platform.h"
#include "platform/ui/Alert.h"
#include "platform/ui/NavigationController.h"
#include "qxkernel/Metrics/QXMetrics.h"
#include "qxkernel/Utility/QXConfigManager.h"
#include "platform/ui/QenvoMailComposeViewController.h"
#include "viewer/ContentItemAncestry.h"
#include "viewer/PageActionLink.h"
#include "lists/ViewerMenus.h"

namespace velmo {

namespace {

// Preferences key under which the page's last font size is stored as an integer.
constexpr const char* kSavedFontSizeKey = "SavedFontSize";
constexpr const char* kArticleSection = "Article";

// Kept in the application context rather than on an instance, so every viewer reads and writes one
// shared metrics base path.
struct ClassSettings {
    std::string metricsBasePath;
};

std::string& classMetricsBasePath() {
    return platform::AppContext::current().get<ClassSettings>().metricsBasePath;
}

// Only the prefix is lowercased, so "MAILTO:a@b" matches; a URL shorter than the scheme compares a
// shorter string and fails.
bool isMailLink(std::string_view url) {
    constexpr std::string_view kScheme = "mailto:";
    return asciiLowercase(url.substr(0, kScheme.size())) == kScheme;
}

// A list's data source as the viewer delegate: it moves the viewer through
// its own rows.
class DataSourceViewerDelegate : public ContentItemViewerDelegate {
  public:
    // The data source is held weakly: once the list is gone, both presses do nothing.
    explicit DataSourceViewerDelegate(std::weak_ptr<DataSource> dataSource)
        : dataSource_(std::move(dataSource)) {}
    void viewerDidPressNextButton(ContentItemViewer& viewer) override {
        if (auto source = dataSource_.lock())
            source->viewerDidPressNextButton(viewer);
    }
    void viewerDidPressPreviousButton(ContentItemViewer& viewer) override {
        if (auto source = dataSource_.lock())
            source->viewerDidPressPreviousButton(viewer);
    }

  private:
    std::weak_ptr<DataSource> dataSource_;
};

}  // namespace

// A missing config section leaves config_ empty and the control's defaults in place. PrevNextWidth
// is taken when it is a number or a string; both are read through doubleValue.
ContentItemViewer::ContentItemViewer() {
    if (auto section = QXConfigManager::dictionaryForKey(kConfigSection))
        config_ = *section;
    if (const std::string* tint = config_.get("PrevNextTintColor").string())
        paginationControl_.tintColor = *tint;
    const Value& width = config_.get("PrevNextWidth");
    if (width.isNumber() || width.isString())
        paginationControl_.segmentWidth = width.doubleValue();
}

ContentItemViewer::~ContentItemViewer() = default;

// Returns null when the screen is not owned by a shared_ptr.
std::shared_ptr<ContentItemViewer> ContentItemViewer::self() {
    return std::dynamic_pointer_cast<ContentItemViewer>(weak_from_this().lock());
}

// --- The item ---------------------------------------------------------------

void ContentItemViewer::setContentItem(std::shared_ptr<ContentItem> item) {
    contentItem_ = std::move(item);
    adKeywords.clear();
    if (contentItem_) {
        auto keywords = contentItem_->adKeywordsAsString();
        // The item's own keywords come first. The parent's are used only when the item has none
        // and the parent is not the item itself. With neither, or with a null item, the keywords
        // are empty.
        if (!keywords) {
            if (auto parent = contentItem_->parent(); parent && parent != contentItem_)
                keywords = parent->adKeywordsAsString();
        }
        adKeywords = keywords.value_or("");
    }
    contentItemDidChange();
}

void ContentItemViewer::contentItemDidChange() {
    // A null item or an item without a title gives an empty title.
    title = contentItem_ ? contentItem_->title().value_or("") : std::string();
    setNeedsDisplay();
}

// --- Previous and next --------------------------------------------------------

void ContentItemViewer::setViewerDelegate(std::weak_ptr<ContentItemViewerDelegate> delegate) {
    // Dropping ownedDelegate_ releases any adapter made for a data source. Only a weak reference
    // to the given delegate is stored, so the caller must keep it alive.
    ownedDelegate_.reset();
    viewerDelegate_ = std::move(delegate);
}

void ContentItemViewer::setViewerDelegate(std::weak_ptr<DataSource> dataSource) {
    // viewerDelegate_ is weak, so the adapter must be owned here; without ownedDelegate_ it would
    // expire at once.
    ownedDelegate_ = std::make_shared<DataSourceViewerDelegate>(std::move(dataSource));
    viewerDelegate_ = ownedDelegate_;
}

std::shared_ptr<ContentItemViewerDelegate> ContentItemViewer::viewerDelegate() const {
    return viewerDelegate_.lock();
}

void ContentItemViewer::setPreviousEnabled(bool enabled) {
    // An unchanged flag causes no redraw.
    if (previousEnabled_ == enabled)
        return;
    previousEnabled_ = enabled;
    setNeedsDisplay();
}

void ContentItemViewer::setNextEnabled(bool enabled) {
    if (nextEnabled_ == enabled)
        return;
    nextEnabled_ = enabled;
    setNeedsDisplay();
}

// Only items whose component is "detail" or "generic_detail" take swipes; items without a
// component name never do.
bool ContentItemViewer::hasSwipeRecognizers() const {
    if (!contentItem_ || !contentItem_->componentName())
        return false;
    const std::string& component = *contentItem_->componentName();
    return component == "detail" || component == "generic_detail";
}

// A left swipe moves to the next item, a right swipe to the previous one.
void ContentItemViewer::swipeLeft() {
    if (hasSwipeRecognizers() && nextEnabled_)
        requestMove(Direction::Next);
}

void ContentItemViewer::swipeRight() {
    if (hasSwipeRecognizers() && previousEnabled_)
        requestMove(Direction::Previous);
}

void ContentItemViewer::paginationControlPressed(int segment) {
    // Segment 0 means previous; every other segment means next. Nothing happens while the control
    // is hidden or the chosen direction is disabled.
    const Direction direction = segment == 0 ? Direction::Previous : Direction::Next;
    if (!paginationControlVisible ||
        !(direction == Direction::Next ? nextEnabled_ : previousEnabled_)) {
        return;
    }
    backPressed();
    requestMove(direction);
}

std::vector<ui::ButtonInfo> ContentItemViewer::buttons() const {
    // With neither the pagination control nor swipes there are no buttons; otherwise both are
    // returned, each enabled by its own flag.
    if (!paginationControlVisible && !hasSwipeRecognizers())
        return {};
    return {{"previous", previousEnabled_}, {"next", nextEnabled_}};
}

bool ContentItemViewer::pressButton(const std::string& name) {
    if (name != "previous" && name != "next")
        return false;
    const bool next = name == "next";
    if (!(next ? nextEnabled_ : previousEnabled_))
        return false;
    // The visible pagination control takes precedence, so the press also runs backPressed.
    // Otherwise it goes through the swipe path, which checks the component again.
    if (paginationControlVisible) {
        paginationControlPressed(next ? 1 : 0);
    } else if (hasSwipeRecognizers()) {
        if (next)
            swipeLeft();
        else
            swipeRight();
    } else {
        return false;
    }
    return true;
}

// Requests made during a transition, or with no live delegate, are dropped. Example: two quick
// taps on next send only one request.
void ContentItemViewer::requestMove(Direction direction) {
    auto delegate = viewerDelegate();
    if (transitioning_ || !delegate)
        return;
    // The screen stays alive through a delegate that replaces it.
    auto keep = self();
    startTransition();
    if (direction == Direction::Next)
        delegate->viewerDidPressNextButton(*this);
    else
        delegate->viewerDidPressPreviousButton(*this);
    // The metric is recorded after the delegate has handled the move.
    recordMetric(metricString());
}

void ContentItemViewer::startTransition() {
    transitioning_ = true;
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // transitioning_ clears after kTransitionDuration. The timer holds the screen weakly, so
    // firing after the screen is gone does nothing.
    transitionTimer_ =
        platform::ScopedTimer(platform::mainLoop().schedule(kTransitionDuration, [weak] {
            if (auto screen = std::dynamic_pointer_cast<ContentItemViewer>(weak.lock()))
                screen->transitioning_ = false;
        }));
}

// --- Ad area and metrics --------------------------------------------------------

std::optional<std::string> ContentItemViewer::adArea() const {
    // An explicitly set area wins. Otherwise the nearest item with a non-empty app unique key is
    // used, starting with the item itself. A null item yields an empty ancestry, hence nullopt.
    if (adArea_)
        return adArea_;
    for (const auto& item : ancestryOf(contentItem_)) {
        if (item->appUniqueKey() && !item->appUniqueKey()->empty())
            return item->appUniqueKey();
    }
    return std::nullopt;
}

std::string ContentItemViewer::metricString() const {
    const std::string& base = metricsBasePath();
    // Example: base "Home" gives "Home/detail"; an empty base gives "detail".
    return base.empty() ? std::string("detail") : base + "/detail";
}

void ContentItemViewer::recordMetric(const std::string& path) {
    recordContentView(path);
}

void ContentItemViewer::recordContentView(const std::string& path) {
    // Nothing is recorded when no metrics instance exists.
    if (auto metrics = QXMetrics::instance())
        metrics->recordContentView(path);
}

const std::string& ContentItemViewer::metricsBasePath() {
    return classMetricsBasePath();
}

void ContentItemViewer::setMetricsBasePath(std::string path) {
    classMetricsBasePath() = std::move(path);
}

// --- Menus ----------------------------------------------------------------------

void ContentItemViewer::shareAction(std::shared_ptr<ContentItem> item) {
    ViewerMenuRequest request;
    request.menuClass = viewer_menus::kShareActionSheet;
    // A null argument means the current item.
    request.item = item ? std::move(item) : contentItem_;
    request.sectionName = shareSectionName();
    // The menu is anchored on the top of the navigation stack when there is one, else on this
    // screen.
    if (auto navigation = navigationController())
        request.viewController = navigation->topViewController();
    else
        request.viewController = weak_from_this();
    // Example: base "Home" gives "/Home/detail/Share".
    request.metricsBasePath = "/" + metricString() + "/Share";
    request.buttonTitles = {"Share by Email", "Post to Twitter", "Post to Facebook"};
    ViewerMenus::show(request);
}

std::string ContentItemViewer::shareSectionName() const {
    return kArticleSection;
}

void ContentItemViewer::shareActionWithParams(const Dictionary& params) {
    ViewerMenuRequest request;
    request.menuClass = viewer_menus::kPageShareActionSheet;
    request.item = contentItem_;
    request.viewController = weak_from_this();
    request.metricsBasePath = "/" + metricString() + "/Share";
    request.pageParameters = params;
    ViewerMenus::show(request);
}

void ContentItemViewer::saveAction(std::shared_ptr<ContentItem> item) {
    ViewerMenuRequest request;
    request.menuClass = viewer_menus::kSaveActionSheet;
    request.item = item ? std::move(item) : contentItem_;
    request.viewController = weak_from_this();
    request.metricsBasePath = "/" + metricString() + "/Save";
    ViewerMenus::show(request);
}

// --- Links ------------------------------------------------------------------------

bool ContentItemViewer::shouldStartLoad(platform::WebView& webView, const std::string& url,
                                        platform::NavigationType type) {
    // Mail links are checked before the navigation type, so any navigation to them opens the
    // composer and never loads.
    if (isMailLink(url)) {
        mailtoWithRequest(url);
        return false;
    }
    // Page action links are consumed only on link clicks, and every one returns false,
    // PageAction::None included.
    if (type == platform::NavigationType::LinkClicked && isPageActionLink(url)) {
        switch (pageActionOfLink(url)) {
            case PageAction::Share:
                shareAction(nullptr);
                break;
            case PageAction::Save:
                saveAction(nullptr);
                break;
            case PageAction::FontChanged:
                rememberPageFontSize();
                break;
            case PageAction::None:
                break;
        }
        return false;
    }
    return AdEnabledWebViewController::shouldStartLoad(webView, url, type);
}

void ContentItemViewer::rememberPageFontSize() {
    auto view = getEmbeddedWebView();
    if (!view)
        return;
    // The answer comes later; the page keeps the size until then.
    view->evaluateJavaScript("lastFontSize()", [](const std::string& answer) {
        // The answer can arrive after the platform is gone, so preferences are touched only while
        // it is installed.
        if (!platform::Platform::isInstalled())
            return;
        platform::current().preferences().setObject(kSavedFontSizeKey,
                                                    Value(numbertext::leadingInteger(answer)));
    });
}

void ContentItemViewer::mailtoWithRequest(const std::string& url) {
    auto message = parseMailtoLink(url);
    // A link that does not parse does nothing.
    if (!message)
        return;
    auto composer = std::make_shared<QenvoMailComposeViewController>();
    composer->toRecipients = std::move(message->to);
    composer->ccRecipients = std::move(message->cc);
    composer->bccRecipients = std::move(message->bcc);
    composer->subject = std::move(message->subject);
    composer->body = std::move(message->body);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    composer->onFinish = [weak](QenvoMailComposeViewController& finished,
                                MailComposeResult result) {
        if (auto screen = std::dynamic_pointer_cast<ContentItemViewer>(weak.lock()))
            screen->mailComposerFinished(finished, result);
    };
    // mailComposer_ keeps the composer alive while it is presented; its callback reaches the
    // viewer only weakly.
    mailComposer_ = composer;
    presentViewController(composer, true);
}

void ContentItemViewer::mailComposerFinished(QenvoMailComposeViewController& composer,
                                             MailComposeResult result) {
    if (result == MailComposeResult::Failed)
        ui::showOkAlert("", kMailFailedMessage);
    composer.dismissViewController(true);
    // The reference is cleared only when it still points to the finished composer, so a newer
    // composer is not dropped.
    if (mailComposer_.get() == &composer)
        mailComposer_.reset();
}

// --- Lifecycle ----------------------------------------------------------------------

void ContentItemViewer::viewDidLoad() {
    AdEnabledWebViewController::viewDidLoad();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    auto& center = platform::current().notifications();
    // Both observers capture the screen weakly, so notifications after it is gone do nothing.
    foregroundObservation_ = platform::ObserverRegistration(
        center, center.addObserver(
                    kApplicationWillEnterForegroundNotification, nullptr,
                    [weak](const platform::Notification&) {
                        if (auto screen = std::dynamic_pointer_cast<ContentItemViewer>(weak.lock()))
                            screen->applicationWillEnterForeground();
                    }));
    backgroundObservation_ = platform::ObserverRegistration(
        center, center.addObserver(
                    kApplicationDidEnterBackgroundNotification, nullptr,
                    [weak](const platform::Notification&) {
                        if (auto screen = std::dynamic_pointer_cast<ContentItemViewer>(weak.lock()))
                            screen->applicationDidEnterBackground();
                    }));
}

void ContentItemViewer::viewDidAppear(bool animated) {
    AdEnabledWebViewController::viewDidAppear(animated);
    recordMetric(metricString());
}

void ContentItemViewer::applicationWillEnterForeground() {
    auto delegate = ApplicationServices::shared();
    // When the database will update after returning to the foreground, both moves are disabled
    // until something enables them again.
    if (delegate && delegate->databaseNeedsUpdateAfterEnteringForeground()) {
        setPreviousEnabled(false);
        setNextEnabled(false);
    }
}

void ContentItemViewer::evaluateInPage(const std::string& script) {
    // Without an embedded web view the script is skipped.
    if (auto view = getEmbeddedWebView())
        view->evaluateJavaScript(script);
}

}  // namespace velmo
