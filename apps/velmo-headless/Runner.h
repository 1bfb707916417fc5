#pragma once

// One run of the application on the headless platform: the platform, the
// application delegate, and the reports of everything observable. Commands
// (CommandTable.h) act on it; the run loop is driven only from here so that
// web view activity is reported after every turn.

#include <memory>

#include "EventSink.h"
#include "RunnerOptions.h"
#include "WebViewWatcher.h"
#include "platform/NotificationCenter.h"
#include "platform/headless/HeadlessPlatform.h"

namespace velmo {
class VelmoAppDelegate;
}

namespace velmo::runner {

class Runner {
  public:
    Runner(const RunnerOptions& options, EventSink& events);
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    platform::HeadlessPlatform& platform() { return *platform_; }
    EventSink& events() { return events_; }
    const WebViewWatcher& webViews() const { return *webViews_; }

    // The application delegate; none before launch.
    const std::shared_ptr<VelmoAppDelegate>& app() const { return app_; }
    // Starts the application with these launch options. False when it has
    // been started already.
    bool launch(const Dictionary& launchOptions);

    // Runs everything due now, waiting for outstanding I/O, until idle.
    void runUntilIdle();
    // Moves the virtual clock forward, running each timer at its time.
    void advance(double seconds);

    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

  private:
    void observe(const RunnerOptions& options);

    EventSink& events_;
    std::unique_ptr<platform::HeadlessPlatform> platform_;
    std::unique_ptr<WebViewWatcher> webViews_;
    std::shared_ptr<VelmoAppDelegate> app_;
    platform::ObserverRegistration notifications_;
    bool quitRequested_ = false;
};

}  // namespace velmo::runner
