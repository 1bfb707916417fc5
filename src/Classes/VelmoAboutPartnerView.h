#pragma once

// The application's about page: no navigation bar, a page that scrolls and
// is opaque; back pops the screen, and the logo pops it and posts
// "kLogoClickedNotif".
//
// It shows the about page's content item through the story template like
// every about page; until that screen exists it derives straight from the
// web screen and keeps the configuration section it is made with.

#include <string>

#include "platform/Value.h"
#include "viewer/WebViewController.h"

namespace velmo {

inline constexpr const char* kLogoClickedNotif = "kLogoClickedNotif";

class VelmoAboutPartnerView : public WebViewController {
  public:
    static constexpr const char* kClassName = "VelmoAboutPartnerView";

    // initWithConfig: the about section ("ContentItemKey", "Title").
    explicit VelmoAboutPartnerView(Dictionary config = {});
    std::string className() const override { return kClassName; }

    const Dictionary& config() const { return config_; }
    // The page is opaque (no see-through background while it draws).
    bool isOpaque() const { return true; }

    void viewWillAppear(bool animated) override;
    void backButtonClick();
    void logoClicked();

  protected:
    void configureWebView(platform::WebView& webView) override;

  private:
    void pop();
    Dictionary config_;
};

}  // namespace velmo
