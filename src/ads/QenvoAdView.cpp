/*
 * Wraps a platform ad-view kit in a view slot of the screen model and forwards the kit's callbacks
 * to the application. The constructor creates the slot, the kit and a KitDelegate that refers back
 * to this view. The kit's events arrive there and go on to the weakly held delegate, the bridge
 * manager or the lazily made click handler. update builds the request parameters and asks the kit
 * for an ad, while cancel, discard and the destructor stop the kit so nothing comes back
 * afterwards.
 */
#include "ads/QenvoAdView.h"

#include "ads/QenvoAdManager.h"
#include "ads/QenvoUtility.h"
#include "bridge/QXBAdClickHandler.h"
#include "bridge/QXBManager.h"
#include "bridge/QXBUtilities.h"
#include "platform/MainThread.h"
#include "platform/NumberText.h"
#include "platform/Platform.h"

namespace velmo {

namespace {

// Configuration values that name a resource must be one plain file name.
bool isPlainFileName(const std::string& name) {
    // Names with a slash, ".", ".." or no text at all are refused, so a configured name cannot
    // carry a folder part.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

}  // namespace

// Hands the kit's answers to the view's delegate, keeping the view alive
// while the delegate runs (it may drop its last reference to the view).
class QenvoAdView::KitDelegate : public platform::AdViewKitDelegate {
  public:
    explicit KitDelegate(QenvoAdView& owner) : owner_(owner) {}

    void adKitDidReceiveAd(platform::AdViewKit&) override {
        VELMO_ASSERT_MAIN_THREAD();
        // Empty when the view is not owned by a shared_ptr; otherwise it keeps the view alive
        // until the callback returns.
        auto keep = owner_.weak_from_this().lock();
        if (auto target = owner_.delegate.lock())
            target->adViewDidReceiveAd(owner_);
    }
    void adKitDidFailToReceiveAd(platform::AdViewKit&, const platform::AdKitError& error) override {
        VELMO_ASSERT_MAIN_THREAD();
        auto keep = owner_.weak_from_this().lock();
        if (auto target = owner_.delegate.lock())
            target->adViewDidFailToReceiveAd(owner_, error.code);
    }
    void adKitCloseButtonPressed(platform::AdViewKit&) override {
        VELMO_ASSERT_MAIN_THREAD();
        auto keep = owner_.weak_from_this().lock();
        if (auto target = owner_.delegate.lock())
            target->adViewCloseButtonPressed(owner_);
    }
    // A creative's page runs only an ad's commands.
    void adKitDidMakeWebView(platform::AdViewKit&, platform::WebView& webView) override {
        QXBManager::setOrigin(webView, QXBOrigin::adPages());
    }
    void adKitBridgeURL(platform::AdViewKit&, platform::WebView& webView, const std::string& url,
                        platform::NavigationType type) override {
        auto keep = owner_.weak_from_this().lock();
        QXBManager::webView(webView, url, type, QXBUtilities::findDefaultViewController());
    }
    void adKitClicked(platform::AdViewKit& kit, const std::string& url, platform::WebView* webView,
                      bool allowBrowsing) override {
        auto keep = owner_.weak_from_this().lock();
        // The handler is reused for every click, so its browsing flag and orientation are set from
        // this click before the URL is handled.
        auto& handler = owner_.clickHandler();
        handler.allowBrowsing = allowBrowsing;
        handler.orientation = kit.orientationProperties();
        handler.handleUrl(url, webView);
    }
    void adKitPlayVideo(platform::AdViewKit&, const std::string& url) override {
        auto keep = owner_.weak_from_this().lock();
        owner_.clickHandler().startMovie(url);
    }

  private:
    // A plain reference: the view owns this delegate through kitDelegate_, and the destructor
    // detaches it from the kit.
    QenvoAdView& owner_;
};

QenvoAdView::QenvoAdView(bool interstitial, ui::Rect frame)
    : interstitial_(interstitial),
      view_(std::make_shared<ui::View>(frame)),
      kit_(platform::current().makeAdViewKit(interstitial ? platform::AdKind::Interstitial
                                                          : platform::AdKind::Inline)),
      kitDelegate_(std::make_shared<KitDelegate>(*this)) {
    view_->name = interstitial ? "interstitial-ad" : "ad";
    kit_->setDelegate(kitDelegate_);
    kit_->attachView(view_);
    kit_->setLogLevel(1);
    // instance() asserts the main thread, so ad views are made there.
    useLocation = QenvoAdManager::instance().useLocation();
}

QenvoAdView::~QenvoAdView() {
    // Cancel first and then detach the delegate, so no kit answer reaches the KitDelegate once its
    // owner reference is no longer valid.
    kit_->cancel();
    kit_->setDelegate({});
}

void QenvoAdView::update() {
    VELMO_ASSERT_MAIN_THREAD();
    double now = platform::mainLoop().now();
    // For example, with an ad rendered at 100.0 s, now at 101.5 s and a 2 s separation, 1.5 is
    // below 2, so no request is made.
    if (auto rendered = kit_->lastRenderTime();
        rendered && now - *rendered < minimumRequestSeparation)
        return;

    Dictionary parameters;
    if (!adAreaName.empty())
        parameters.set("section", adAreaName);
    if (!keywords.empty())
        parameters.set("keywords", keywords);
    if (auto carrier = QenvoUtility::carrierName())
        parameters.set("carrier", *carrier);
    // A minimum of zero in both dimensions means the view's bounds, and the result is doubled on a
    // scale other than 1. For example, bounds of 320 by 50 at scale 2 send 640 by 100.
    bool minimumSet = minimumAdSize.width != 0 || minimumAdSize.height != 0;
    AdSize minimum = adjustSizeForRetina(minimumSet ? minimumAdSize : view_->bounds().size());
    parameters.set("min_size_x", numbertext::formatDouble(minimum.width));
    parameters.set("min_size_y", numbertext::formatDouble(minimum.height));
    // These entries override the common appname, scale and cb parameters, and the merged set is
    // kept for requestParameters().
    requestParameters_ = QenvoUtility::adParametersWithOverrides(parameters);

    platform::AdRequest request;
    request.site = site;
    request.zone = zone;
    // The request size is the frame's own size, not doubled like the minimum.
    request.size = view_->frame().size();
    request.parameters = requestParameters_;
    request.timeoutSeconds = requestTimeout;
    request.useLocation = useLocation;
    request.injectedMarkup = QXBManager::injectedHTML();
    kit_->request(std::move(request));
}

QXBAdClickHandler& QenvoAdView::clickHandler() {
    if (!clickHandler_)
        clickHandler_ = QXBAdClickHandler::create();
    return *clickHandler_;
}

void QenvoAdView::cancel() {
    VELMO_ASSERT_MAIN_THREAD();
    kit_->cancel();
    view_->cancelAnimations();
}

void QenvoAdView::discard() {
    VELMO_ASSERT_MAIN_THREAD();
    // The delegate is cleared before cancelling, so from here on no answer reaches the owner.
    delegate.reset();
    cancel();
    view_->removeFromSuperview();
}

std::optional<ui::Image> QenvoAdView::defaultImage() const {
    if (!config)
        return std::nullopt;
    auto& platform = platform::current();
    std::optional<std::string> name = platform.device().isLandscape()
                                          ? config->landscapeOfflineImageName()
                                          : config->portraitOfflineImageName();
    if (!name || !isPlainFileName(*name))
        return std::nullopt;
    std::optional<std::string> path = platform.bundle().pathForResource(*name, "");
    if (!path)
        return std::nullopt;
    return ui::Image{*name, *path};
}

AdSize QenvoAdView::adjustSizeForRetina(AdSize size) {
    if (platform::current().device().scale != 1.0)
        return {size.width * 2, size.height * 2};
    return size;
}

}  // namespace velmo
