/*
 * Builds the about page from a configuration dictionary and takes its title from that dictionary's
 * "Title" entry. The base about page does the drawing; this class turns on scrolling and hides the
 * navigation bar when the page appears. Back and the "logo" button both go through pop(), which
 * runs the base class's back handling before popping one screen.
 */
#include "Classes/VelmoAboutPartnerView.h"

#include "platform/Platform.h"
#include "platform/WebView.h"
#include "platform/ui/NavigationController.h"

namespace velmo {

VelmoAboutPartnerView::VelmoAboutPartnerView(Dictionary config) : config_(std::move(config)) {
    // A missing "Title" gives an empty title.
    title = config_["Title"].stringOr("");
}

void VelmoAboutPartnerView::configureWebView(platform::WebView& webView) {
    MWAboutPage::configureWebView(webView);
    // Unlike the plain about page, this one scrolls.
    webView.setScrollEnabled(true);
}

void VelmoAboutPartnerView::viewWillAppear(bool animated) {
    MWAboutPage::viewWillAppear(animated);
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
}

void VelmoAboutPartnerView::pop() {
    backPressed();
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

void VelmoAboutPartnerView::backButtonClick() {
    pop();
}

void VelmoAboutPartnerView::logoClicked() {
    pop();
    platform::current().notifications().post(kLogoClickedNotif);
}

bool VelmoAboutPartnerView::pressButton(const std::string& name) {
    // Only "logo" is handled here; every other name goes to the base page, whose answer is
    // returned.
    if (name == "logo") {
        logoClicked();
        return true;
    }
    return MWAboutPage::pressButton(name);
}

}  // namespace velmo
