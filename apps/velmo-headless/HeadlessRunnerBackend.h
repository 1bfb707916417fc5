/*
 * Declares the RunnerBackend that owns a HeadlessPlatform through a unique pointer and forwards
 * each override to it. Screens are the platform's host, and the server ad kits come straight from
 * the platform.
 */
#pragma once

// The headless platform as the runner drives it: the virtual clock moves
// only when a command says so, and web views play no page.

#include <memory>

#include "RunnerBackend.h"
#include "RunnerOptions.h"
#include "platform/headless/HeadlessPlatform.h"

namespace velmo::runner {

class HeadlessRunnerBackend : public RunnerBackend {
  public:
    explicit HeadlessRunnerBackend(const RunnerOptions& options);
    ~HeadlessRunnerBackend() override;

    // The same object platform() returns, typed as the headless platform for callers that need
    // more than the Platform interface.
    platform::HeadlessPlatform& headless() { return *platform_; }

    platform::Platform& platform() override { return *platform_; }
    ui::ScreenRecord& screens() override { return platform_->host(); }
    std::string deviceName() const override;
    void runUntilIdle(const std::function<void()>& afterTurn) override;
    void advance(double seconds, const std::function<void()>& afterTurn) override;
    std::vector<std::shared_ptr<platform::WebView>> webViews() override;
    std::size_t loadCount(const platform::WebView& view) const override;
    LoadRecord load(const platform::WebView& view, std::size_t index) const override;
    std::size_t scriptCount(const platform::WebView& view) const override;
    std::string script(const platform::WebView& view, std::size_t index) const override;
    std::optional<bool> navigatePage(platform::WebView& view, const std::string& url) override;

    bool setScriptAnswer(platform::WebView& view, const std::string& script,
                         const std::string& value) override;
    bool setNetworkOnline(bool online) override;
    bool setClock(double secondsSince1970) override;
    std::vector<std::shared_ptr<platform::adkit::ServerAdViewKit>> serverAdKits() override {
        return platform_->serverAdKits();
    }

  private:
    // Set once in the constructor; the accessors dereference it without a check.
    std::unique_ptr<platform::HeadlessPlatform> platform_;
};

}  // namespace velmo::runner
