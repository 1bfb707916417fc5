#pragma once

// The base of the article pages: a web screen that places ads on the page
// through an ad presenter. The page calls handleAds() with its ad section each time its
// content reports an update; the presenter is made on first use and
// configured with the zones of the device (tablet: premium, then sidecar,
// then a banner under the page; phone: a banner at the bottom).
//
// The page's view holds the web view's view (webView()); on phones the
// content view that gives up room for the banner is contentViewToResize,
// the web view's view unless a subclass sets another.

#include <memory>
#include <string>

#include "ads/AdPresenter.h"
#include "bridge/WebViewController.h"
#include "platform/Device.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace velmo {

class AdEnabledWebViewController : public WebViewController {
  public:
    AdEnabledWebViewController();
    ~AdEnabledWebViewController() override;

    std::string className() const override { return "AdEnabledWebViewController"; }

    // False on pages that never show ads (the about page, breaking news).
    bool showAds = true;
    // Passed to every ad request.
    std::string adKeywords;
    std::weak_ptr<ui::View> contentViewToResize;

    // The page's area and, inside it, the embedded web view's.
    const std::shared_ptr<ui::View>& view() const { return view_; }
    const std::shared_ptr<ui::View>& webView() const { return webView_; }

    // Requests an ad for the section when the page shows ads and agrees.
    void handleAds(const std::string& section);
    // Adds the page's zones to a new presenter.
    virtual void configureAdPresenter(AdPresenter& presenter);
    // Whether the page shows ads in the section; subclasses may refuse.
    virtual bool shouldShowAds(const std::string& /*section*/) { return true; }
    // Takes every ad down and drops the presenter.
    void removeAds();
    std::shared_ptr<AdPresenter> adPresenter() const { return presenter_; }

    // Rotation, forwarded to the presenter.
    void willRotate(platform::Orientation orientation, double duration) override;
    void didRotate(platform::Orientation from) override;
    // A page taken off its navigation stack (or dismissed) is unloaded: its
    // presenter goes with its ads, so nothing it started comes back.
    void viewDidDisappear(bool animated) override;
    // The page's area with the ads the presenter placed in it.
    std::shared_ptr<ui::View> pageView() const override { return view_; }

  private:
    std::shared_ptr<ui::View> view_;
    std::shared_ptr<ui::View> webView_;
    std::shared_ptr<AdPresenter> presenter_;
};

}  // namespace velmo
