#pragma once

// The application's plain web screen (the app-gallery page): no navigation
// bar; its back button dismisses the screen when it is alone in its
// navigation stack, else pops it.

#include <string>

#include "viewer/WebViewController.h"

namespace velmo {

class VelmoWebViewController : public WebViewController {
  public:
    static constexpr const char* kClassName = "VelmoWebViewController";
    std::string className() const override { return kClassName; }

    void viewWillAppear(bool animated) override;
    void backButtonClick();
};

}  // namespace velmo
