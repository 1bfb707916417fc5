#pragma once

// The landing page of an ad: a screen over everything with its own web
// view, a bar with "Back" and "Close" (hidden in full-screen mode), and link
// decisions of its own: bridge URLs run (with the ad origin's commands),
// videos play in the full-screen player, calls, mails and messages go to
// the click handler, and links the reader taps load inside only when
// browsing is allowed (else they open in the system browser). Loading
// counts as over one second after the web view's last report, so pages
// with several frames settle. At most one microsite is presented at a
// time. Main run loop only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/QXBClickHandler.h"
#include "bridge/WebViewController.h"
#include "platform/RunLoop.h"
#include "platform/ui/ButtonContent.h"

namespace velmo {

class QXBMicrosite : public WebViewController, public ui::ButtonContent {
  public:
    static constexpr double kSettleDelay = 1.0;
    enum Orientation { Portrait = 0, Landscape = 1, None = 2 };

    QXBMicrosite();
    ~QXBMicrosite() override;
    std::string className() const override { return "QXBMicrosite"; }

    bool fullscreen = false;
    int forcedOrientation = None;
    bool allowRotation = true;

    // Presents the microsite over the front-most screen; false (and nothing
    // shown) while another microsite is up or there is no screen.
    bool present();
    void dismiss();
    static bool isMicrositeShown();

    // Addresses played as video: "rtsp", "rtmp", or a video file extension.
    static bool isVideoURL(const std::string& url);

    bool isSettling() const { return settleTimer_.isValid(); }
    bool siteLoading() const { return siteLoading_; }

    // WebViewController
    bool shouldStartLoad(platform::WebView& webView, const std::string& url,
                         platform::NavigationType type) override;
    void didFinishLoad(platform::WebView& webView) override;
    void didFailLoad(platform::WebView& webView, const std::string& errorDescription) override;
    void viewDidLoad() override;

    // ButtonContent: "Back" (when the page can go back) and "Close".
    std::vector<ui::ButtonInfo> buttons() const override;
    bool pressButton(const std::string& name) override;

  private:
    void loadReported();

    std::shared_ptr<QXBClickHandler> clickHandler_;
    std::optional<std::string> lastAddress_;
    bool siteLoading_ = false;
    bool presented_ = false;
    platform::ScopedTimer settleTimer_;
    platform::ScopedTimer buttonsTimer_;
};

}  // namespace velmo
