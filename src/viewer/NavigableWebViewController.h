#pragma once

// The in-app browser: a web screen with back and forward, refresh, "Done"
// and a small spinner while a page loads. Inside a navigation stack "Done"
// and the spinner sit in the navigation bar (shown while this screen is);
// presented on its own it adds a 44-point toolbar above the page instead.
// What the bars hold is kept as state for the backend to draw. It shows no
// ads of its own (nothing asks it for one). Main run loop only.

#include <memory>
#include <string>

#include "ads/AdEnabledWebViewController.h"
#include "platform/ui/ButtonContent.h"

namespace velmo {

namespace ui {
class NavigationController;
}

class NavigableWebViewController : public AdEnabledWebViewController, public ui::ButtonContent {
  public:
    static constexpr const char* kClassName = "NavigableWebViewController";
    static constexpr double kTopToolbarHeight = 44;
    static constexpr double kSegmentWidth = 40;
    static constexpr double kSpinnerSize = 18;
    static constexpr const char* kBackImage = "web_back.png";
    static constexpr const char* kForwardImage = "web_forward.png";
    static constexpr const char* kDoneTitle = "Done";

    std::string className() const override { return kClassName; }

    // No animation when the navigation bar is shown or hidden again.
    bool supressNavigationAnimation = false;

    // What the bars show.
    struct Chrome {
        bool backEnabled = false;
        bool forwardEnabled = false;
        bool spinnerVisible = false;
        // In a navigation stack: "Done" on the left of the navigation bar,
        // the spinner on its right.
        bool barItemsInNavigationBar = false;
        // Outside a stack: the top toolbar ("Done", space, spinner) above
        // the page, which moves down by its height.
        bool topToolbar = false;
        double webViewTopInset = 0;
    };
    const Chrome& chrome() const { return chrome_; }

    // The bar buttons.
    void backForwardPressed(int segment);  // 0 back, 1 forward
    void goBack();
    void goForward();
    void refresh();
    // Dismisses the screen when it is alone in its navigation stack (or in
    // none), else pops it.
    void done();

    bool shouldStartLoad(platform::WebView& webView, const std::string& url,
                         platform::NavigationType type) override;
    void didFinishLoad(platform::WebView& webView) override;
    void didFailLoad(platform::WebView& webView, const std::string& errorDescription) override;

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // "done", "back", "forward" and "refresh", for backends and automation.
    std::vector<ui::ButtonInfo> buttons() const override;
    bool pressButton(const std::string& name) override;

  private:
    void loadEnded();
    void setChrome(const Chrome& chrome);

    Chrome chrome_;
    bool hidBarOnAppearance_ = false;
    // The stack the screen appeared in: a pop takes the screen out of it
    // before telling it that it disappears.
    std::weak_ptr<ui::NavigationController> shownIn_;
};

}  // namespace velmo
