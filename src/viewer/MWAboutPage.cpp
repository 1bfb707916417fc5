/*
 * An about screen: ads off from construction, scrolling off after the base web view setup, and a
 * metric path built from the title.
 */
#include "viewer/MWAboutPage.h"

#include <algorithm>

#include "platform/WebView.h"

namespace velmo {

MWAboutPage::MWAboutPage() {
    showAds = false;
}

std::string MWAboutPage::metricString() const {
    std::string name = title.empty() ? std::string("detail") : title;
    // A title of "About Us" gives "/Settings/AboutUs"; an empty title gives "/Settings/detail".
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    return "/Settings/" + name;
}

void MWAboutPage::configureWebView(platform::WebView& webView) {
    MWViewController::configureWebView(webView);
    webView.setScrollEnabled(false);
}

}  // namespace velmo
