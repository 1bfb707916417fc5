#pragma once

// The application's plain web screen (the app-gallery page): no navigation
// bar; its back button dismisses the screen when it is alone in its
// navigation stack, else pops it.

#include <string>

#include "platform/ui/ButtonContent.h"
#include "bridge/WebViewController.h"

namespace velmo {

class VelmoWebViewController : public WebViewController, public ui::ButtonContent {
  public:
    static constexpr const char* kClassName = "VelmoWebViewController";
    std::string className() const override { return kClassName; }

    void viewWillAppear(bool animated) override;
    void backButtonClick();

    // "back", for backends and automation.
    std::vector<ui::ButtonInfo> buttons() const override { return {{"back", true}}; }
    bool pressButton(const std::string& name) override;
};

}  // namespace velmo
