#pragma once

// A screen the automation opens to check the web view and the bridge with a
// real page before the application's own web screens exist: it shows one
// page and sends the page's navigations through the bridge's dispatcher, as
// every hosting screen does. File pages are trusted as template package
// pages of their directory; other addresses as configured pages.
// The bridge command "Automation.echo" (registered when the first such
// screen opens) answers with its "text" argument.

#include <memory>
#include <string>

#include "platform/WebView.h"
#include "platform/ui/ViewController.h"

namespace velmo::desktop {

class AutomationPage : public ui::ViewController {
  public:
    static std::shared_ptr<AutomationPage> open(const std::string& url);

    std::string className() const override { return "AutomationPage"; }
    std::shared_ptr<platform::WebView> frontWebView() override { return view_; }
    void viewDidLoad() override;

  private:
    class Delegate;
    std::string url_;
    std::shared_ptr<platform::WebView> view_;
    std::shared_ptr<Delegate> delegate_;
};

}  // namespace velmo::desktop
