/*
 * Builds an article page: a page view holding a web view, plus an ad presenter made on the first
 * handleAds call and kept until removeAds. Each handleAds call updates the presenter's section and
 * keywords and asks it to start the zone search over. Rotation is forwarded to the presenter, and
 * the page tears its ads down when it leaves both its navigation stack and any presenting
 * controller.
 */
#include "ads/AdEnabledWebViewController.h"

#include "platform/Platform.h"

namespace velmo {

namespace {

namespace flags = ui::autoresizing;

// Bottom right; a rich-media ad grows to the left and upwards.
constexpr unsigned kBottomRight = flags::kFlexibleLeftMargin | flags::kFlexibleTopMargin;
// Bottom left: the ad keeps its left margin and moves down with the page's bottom edge.
constexpr unsigned kBottomLeft = flags::kFlexibleRightMargin | flags::kFlexibleTopMargin;
constexpr unsigned kBottom = flags::kFlexibleTopMargin;
// For the premium ad's expanded container: it stretches with the page's width and stays at the
// bottom.
constexpr unsigned kPremiumExpanded = flags::kFlexibleWidth | flags::kFlexibleTopMargin;

// The screen size for the current orientation, with the origin at 0,0, so the page and the web
// view start out the same size.
ui::Rect pageBounds() {
    const AdSize screen = platform::current().device().orientedScreenSize();
    return {0, 0, screen.width, screen.height};
}

}  // namespace

AdEnabledWebViewController::AdEnabledWebViewController()
    : view_(std::make_shared<ui::View>(pageBounds())),
      webView_(std::make_shared<ui::View>(pageBounds())) {
    view_->name = "page";
    webView_->name = "web-view";
    view_->addSubview(webView_);
    // A weak reference, so a subclass may point it at another view before the presenter is
    // configured.
    contentViewToResize = webView_;
}

AdEnabledWebViewController::~AdEnabledWebViewController() {
    removeAds();
}

// The presenter is configured only once, so zones reflect the device and contentViewToResize as
// they were on that first call.
void AdEnabledWebViewController::handleAds(const std::string& section) {
    if (!showAds || section.empty() || !shouldShowAds(section))
        return;
    if (!presenter_) {
        presenter_ = AdPresenter::create();
        configureAdPresenter(*presenter_);
    }
    presenter_->section = section;
    presenter_->keywords = adKeywords;
    presenter_->requestAd();
}

void AdEnabledWebViewController::configureAdPresenter(AdPresenter& presenter) {
    // The presenter tries zones in the order they are added. With premium's limit of 1, premium is
    // asked first and the other zones only after it has shown once in the section. Premium and
    // sidecar resize nothing; only the standard banner shrinks the web view.
    if (platform::current().device().isTablet()) {
        auto premium = std::make_shared<AdZone>("article_premium", 1, view_, nullptr, kBottomRight,
                                                AdSize{300, 250}, AdSize{300, 250});
        premium->expandedAutoResizeMask = kPremiumExpanded;
        presenter.addZone(premium);
        presenter.addZone(std::make_shared<AdZone>("sidecar", 0, view_, nullptr, kBottomRight,
                                                   AdSize{300, 250}, AdSize{300, 250}));
        presenter.addZone(std::make_shared<AdZone>("article_standard", 0, view_, webView_,
                                                   kBottomLeft, AdSize{468, 60}, AdSize{724, 90}));
    } else {
        // The view is read as it is now. If it has already gone, the zone gets none and nothing
        // shrinks for the banner.
        presenter.addZone(std::make_shared<AdZone>("article_standard", 0, view_,
                                                   contentViewToResize.lock(), kBottom,
                                                   AdSize{320, 50}, AdSize{320, 50}));
    }
}

// Teardown clears every ad's delegate and cancels timers before the presenter is dropped, so no
// answer or fade reaches the page afterwards.
void AdEnabledWebViewController::removeAds() {
    if (!presenter_)
        return;
    presenter_->teardown();
    presenter_.reset();
}

void AdEnabledWebViewController::willRotate(platform::Orientation orientation, double duration) {
    if (presenter_)
        presenter_->willRotateToInterfaceOrientation(orientation, duration);
}

void AdEnabledWebViewController::viewDidDisappear(bool animated) {
    WebViewController::viewDidDisappear(animated);
    if (!navigationController() && !presentingViewController())
        removeAds();
}

void AdEnabledWebViewController::didRotate(platform::Orientation from) {
    if (presenter_)
        presenter_->didRotateFromInterfaceOrientation(from);
}

}  // namespace velmo
