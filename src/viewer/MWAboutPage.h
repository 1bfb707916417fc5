#pragma once

// An about page: the template screen without ads and without scrolling,
// whose metric path is "/Settings/<title without blanks>".

#include <string>

#include "viewer/MWViewController.h"

namespace velmo {

class MWAboutPage : public MWViewController {
  public:
    MWAboutPage();

    std::string className() const override { return "MWAboutPage"; }

    std::string metricString() const override;

  protected:
    void configureWebView(platform::WebView& webView) override;
};

}  // namespace velmo
