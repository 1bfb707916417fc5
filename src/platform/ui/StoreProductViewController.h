#pragma once

// The platform's store product sheet: presented over the application for one
// store item identifier, closed with its "done" button. Where the platform
// has no store inside the application (the desktop), the sheet offers "open"
// too, which opens the item's store page in the browser when the application
// gave one, and closes the sheet.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ButtonContent.h"
#include "platform/ui/ViewController.h"

namespace velmo::ui {

class StoreProductViewController : public ViewController, public ButtonContent {
  public:
    StoreProductViewController();
    std::string className() const override { return "StoreProductViewController"; }

    // Shows the item; the platform's store hears of it (the runner reports
    // it). `pageURL` is the item's store page, opened by "open"; it must be
    // an address the store allows (http, https or its own scheme), anything
    // else is dropped.
    void loadProduct(const std::string& identifier, const std::string& pageURL = "");
    const std::string& productIdentifier() const { return identifier_; }
    const std::optional<std::string>& pageURL() const { return pageURL_; }

    // Told once when the reader closes the sheet ("done", or "open").
    std::function<void()> onFinish;

    // ButtonContent: "open" (with a page) and "done".
    std::vector<ButtonInfo> buttons() const override;
    bool pressButton(const std::string& name) override;

  private:
    std::string identifier_;
    std::optional<std::string> pageURL_;
};

}  // namespace velmo::ui
