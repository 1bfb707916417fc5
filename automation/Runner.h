#pragma once

// One run of the application on a platform driven by automation: the
// application delegate and the reports of everything observable. Commands
// (CommandTable.h) act on it; the run loop is driven only through here so
// that web view activity is reported after every turn.

#include <memory>

#include "EventSink.h"
#include "RunnerBackend.h"
#include "WebViewWatcher.h"
#include "platform/NotificationCenter.h"

namespace velmo {
class VelmoAppDelegate;
}
namespace velmo::ui {
class ButtonContent;
class FormContent;
class ViewController;
}  // namespace velmo::ui

namespace velmo::runner {

struct RunnerSetup {
    // Requests for the shipped backend's address go here instead (no
    // trailing "/"); none keeps them as they are.
    std::optional<std::string> backend;
};

class Runner {
  public:
    // Reports "started" with these fields and observes the backend's
    // platform from then on. The backend outlives the runner.
    Runner(RunnerBackend& backend, EventSink& events, const RunnerSetup& setup,
           const Dictionary& startedFields);
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    RunnerBackend& backend() { return backend_; }
    platform::Platform& platform() { return backend_.platform(); }
    ui::ScreenRecord& screens() { return backend_.screens(); }
    EventSink& events() { return events_; }
    const WebViewWatcher& webViews() const { return *webViews_; }

    // The web view of the screen the reader sees (or of its first child
    // screen that has one); none when it shows no web view.
    std::shared_ptr<platform::WebView> frontWebView();
    // The buttons of the screen the reader sees (or of its first child
    // screen that offers some); none when it offers none.
    ui::ButtonContent* frontButtons();
    // The form of the screen the reader sees; none when it shows none.
    ui::FormContent* frontForm();
    // The top-most screen with a panel over it (a presented screen before the
    // screens below it); none when no screen has one.
    std::shared_ptr<ui::ViewController> screenWithPanel();

    // The application delegate; none before launch.
    const std::shared_ptr<VelmoAppDelegate>& app() const { return app_; }
    // Starts the application with these launch options. False when it has
    // been started already.
    bool launch(const Dictionary& launchOptions);

    // Runs everything due now, waiting for outstanding I/O, until idle.
    void runUntilIdle();
    // Lets time pass, running each timer at its time.
    void advance(double seconds);
    // Reports web view activity not reported yet (after a turn of the loop
    // that the runner did not drive itself).
    void reportWebViews() { webViews_->report(); }

    // Where the sample backend answers ("http://127.0.0.1:PORT").
    const std::string& backendAddress() const { return backendAddress_; }

    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

  private:
    void observe(const RunnerSetup& setup);

    RunnerBackend& backend_;
    EventSink& events_;
    std::unique_ptr<WebViewWatcher> webViews_;
    std::shared_ptr<VelmoAppDelegate> app_;
    platform::ObserverRegistration notifications_;
    bool quitRequested_ = false;
    std::string backendAddress_;
};

// Reports every logged line as a "log" event until the returned guard goes.
class LogEvents {
  public:
    explicit LogEvents(EventSink& events);
    ~LogEvents();
    LogEvents(const LogEvents&) = delete;
    LogEvents& operator=(const LogEvents&) = delete;
};

}  // namespace velmo::runner
