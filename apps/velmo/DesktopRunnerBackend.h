#pragma once

// The desktop platform as the automation drives it: GLib's main loop in
// real time ("advance" waits), WebKit web views that run real pages.

#include "RunnerBackend.h"
#include "platform/gtk/GtkPlatform.h"

namespace velmo::desktop {

class DesktopRunnerBackend : public runner::RunnerBackend {
  public:
    explicit DesktopRunnerBackend(platform::GtkPlatform& platform);

    platform::GtkPlatform& desktop() { return platform_; }

    platform::Platform& platform() override { return platform_; }
    ui::ScreenRecord& screens() override { return platform_.host().record(); }
    std::string deviceName() const override;
    void runUntilIdle(const std::function<void()>& afterTurn) override;
    void advance(double seconds, const std::function<void()>& afterTurn) override;
    std::vector<std::shared_ptr<platform::WebView>> webViews() override;
    std::size_t loadCount(const platform::WebView& view) const override;
    runner::LoadRecord load(const platform::WebView& view, std::size_t index) const override;
    std::size_t scriptCount(const platform::WebView& view) const override;
    std::string script(const platform::WebView& view, std::size_t index) const override;
    std::optional<bool> navigatePage(platform::WebView& view, const std::string& url) override;
    std::vector<std::shared_ptr<platform::adkit::ServerAdViewKit>> serverAdKits() override {
        return platform_.adKits();
    }
    std::optional<bool> adViewDrawn(const ui::View& view) override;
    std::optional<bool> pressDrawnCloseButton() override;
    std::optional<bool> closeButtonFocused() override;
    bool setNetworkOnline(bool online) override {
        platform_.setOffline(!online);
        return true;
    }

    // Runs the loop until `done` answers true or `seconds` have passed;
    // answers done().
    bool runUntil(const std::function<bool()>& done, double seconds,
                  const std::function<void()>& afterTurn);

  private:
    // One turn, waiting at most `seconds` for something to happen.
    void turn(double seconds);

    platform::GtkPlatform& platform_;
};

}  // namespace velmo::desktop
