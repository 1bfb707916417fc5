#pragma once

// Usage metrics. Every screen and notable action is recorded as a path
// ("/Menu/Topic/Feed"). The application does not talk to an analytics
// service itself: the object loads the metrics page named in the
// configuration ("Metrics" → "MetricsHTML") into a hidden web view and hands
// each path to the page's script functions, so the reporting can change
// without a release.
//
//   created (not ready) → probing every 2 s → ready (phone model sent once
//   per process) → dropped by shutdown()
//
// Paths recorded before the page is ready are tried again every second while
// the device is online, and dropped while it is offline. Main run loop only.

#include <memory>
#include <string>

#include "platform/RunLoop.h"
#include "platform/WebView.h"

namespace velmo {

class QXMetrics : public std::enable_shared_from_this<QXMetrics> {
  public:
    static constexpr double kProbeInterval = 2.0;
    static constexpr double kRetryInterval = 1.0;

    // The metrics object, made on first use with a new hidden web view; none
    // when the configuration allows none (the next call tries again).
    static std::shared_ptr<QXMetrics> instance();
    // Whether an object exists (without making one).
    static bool hasInstance();
    // Drops the object and its web view; the next instance() makes a new one.
    static void shutdown();
    // Deletes the page's visit cookies ("__utmb", "__utmc") so that the page
    // counts a new visit.
    static void resetSession();

    // Configures the object around the web view: loads the page and starts
    // probing. None when the configuration allows no metrics.
    static std::shared_ptr<QXMetrics> initWithWebView(std::shared_ptr<platform::WebView> webView);
    ~QXMetrics();
    QXMetrics(const QXMetrics&) = delete;
    QXMetrics& operator=(const QXMetrics&) = delete;

    // Records one path; a leading "/" is added where it is missing.
    void recordContentView(const std::string& path);

    bool isReady() const { return isReady_; }
    const std::shared_ptr<platform::WebView>& webView() const { return webView_; }

    // "Apple/<model>/<width>x<height>/<system version>" with the screen in
    // pixels; "Apple/Unknown" when the model or the version is not known.
    static std::string deviceInfoString();

    // Evaluates a script in the metrics page; the answer (text) goes to the
    // completion.
    void runJS(const std::string& script, platform::ScriptCompletion completion = {});

  private:
    explicit QXMetrics(std::shared_ptr<platform::WebView> webView);
    bool configureWebView();
    void scheduleProbe();
    void startupTimerFired();
    void recordStartupMetrics();
    bool deviceIsOnline() const;

    std::shared_ptr<platform::WebView> webView_;
    bool isReady_ = false;
    platform::ScopedTimer probeTimer_;
};

}  // namespace velmo
