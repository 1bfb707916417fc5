#pragma once

// The application's about page: no navigation bar, a page that scrolls and
// is opaque; back pops the screen, and the logo pops it and posts
// "kLogoClickedNotif".

#include <string>

#include "platform/Value.h"
#include "viewer/MWAboutPage.h"

namespace velmo {

inline constexpr const char* kLogoClickedNotif = "kLogoClickedNotif";

class VelmoAboutPartnerView : public MWAboutPage {
  public:
    static constexpr const char* kClassName = "VelmoAboutPartnerView";

    // initWithConfig: the about section ("ContentItemKey", "Title").
    explicit VelmoAboutPartnerView(Dictionary config = {});
    std::string className() const override { return kClassName; }

    const Dictionary& config() const { return config_; }
    // The page is opaque (no see-through background while it draws).
    bool isOpaque() const { return true; }

    void viewWillAppear(bool animated) override;
    void backButtonClick() override;
    // Pops the screen (not to the root) and tells the application.
    void logoClicked();
    bool pressButton(const std::string& name) override;

  protected:
    void configureWebView(platform::WebView& webView) override;

  private:
    void pop();
    Dictionary config_;
};

}  // namespace velmo
