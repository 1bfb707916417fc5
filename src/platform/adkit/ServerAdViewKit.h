#pragma once

// The ad-view kit that asks the ad server over HTTP: the same kit on every
// backend (the headless one when a test or the runner names a server, the
// desktop one always), so the request, the reading of the answer, the
// choice of rendering and the failure codes are decided in one place.
// What it shows goes into the attached view (platform/ui/View): an image
// file, a text, or a web view running the rich-media page with the MRAID
// container; the backend draws the view.
//
// Failure codes: the server's for an "error" answer, 22 for an answer that
// shows nothing (no "ad", an outside campaign, rich media without
// content), 0 for the kit's own failures (missing site or zone, transport,
// status other than 200, unreadable answer, image download, time-out).
// Main run loop only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/AdKit.h"
#include "platform/Http.h"
#include "platform/RunLoop.h"
#include "platform/adkit/AdServerAnswer.h"

namespace velmo::platform::adkit {

// The kit's fixed ad server address: the sample backend's, which a run
// against a backend elsewhere rewrites like every other shipped address.
inline constexpr const char* kDefaultAdServerAddress = "http://127.0.0.1:8780/adserver/ad";

enum class MraidState { Loading, Default, Expanded, Resized, Hidden };
std::string_view mraidStateName(MraidState state);

class ServerAdViewKit : public AdViewKit {
  public:
    ServerAdViewKit(AdKind kind, std::string serverAddress);
    ~ServerAdViewKit() override;

    void request(AdRequest request) override;
    void cancel() override;
    bool isRequesting() const override { return inFlight_; }
    std::optional<double> lastRenderTime() const override { return lastRender_; }
    bool isExpandedOrResized() const override {
        return state_ == MraidState::Expanded || state_ == MraidState::Resized;
    }
    void showInterstitial() override;
    std::shared_ptr<WebView> adWebView() const override { return webView_; }
    AdOrientationProperties orientationProperties() const override { return orientation_; }
    void tap() override;

    // ---- What the kit did, for the backends, tests and the runner ----
    const std::string& serverAddress() const { return serverAddress_; }
    // The address of every request sent, oldest first.
    const std::vector<std::string>& requestURLs() const { return requestURLs_; }
    // What is shown; none before the first ad.
    const std::optional<AdCreative>& shownCreative() const { return shown_; }
    MraidState mraidState() const { return state_; }

    // Called by the rich-media page's web view.
    bool shouldStartLoad(WebView& webView, const std::string& url, NavigationType type);
    void pageDidFinishLoad(WebView& webView);

  private:
    class PageDelegate;

    void send(AdRequest request, std::uint64_t generation);
    void answerArrived(const HttpResult& result, std::uint64_t generation);
    void render(const AdCreative& creative, std::uint64_t generation);
    void showImage(const AdCreative& creative, const std::string& path);
    void showText(const AdCreative& creative);
    void showRichMedia(const AdCreative& creative);
    void rendered(const AdCreative& creative);
    void track(const std::string& url);
    void fail(int code, const std::string& message);
    void failLater(int code, std::string message);
    void clearShown();
    void dropWebView();
    void click(const std::string& url, WebView* webView, bool allowBrowsing);

    // MRAID
    void handleMraid(WebView& webView, const std::string& url);
    void setState(MraidState state);
    void mraidError(const std::string& message, const std::string& action);
    void pushProperties();
    void expand(const std::string& url);
    void closeAd();

    std::string serverAddress_;
    std::shared_ptr<PageDelegate> pageDelegate_;
    std::vector<std::string> requestURLs_;
    std::string userAgent_;
    std::string injectedMarkup_;
    bool inFlight_ = false;
    std::uint64_t generation_ = 0;
    std::shared_ptr<HttpTask> task_;
    std::shared_ptr<HttpTask> trackingTask_;
    std::shared_ptr<HttpTask> expandTask_;
    ScopedTimer timeout_;
    ScopedTimer answer_;
    std::optional<double> lastRender_;
    std::optional<AdCreative> shown_;
    std::shared_ptr<WebView> webView_;
    // The next load of the page's web view is the kit's own.
    bool ownLoad_ = false;
    std::string defaultPage_;
    MraidState state_ = MraidState::Loading;
    std::optional<double> defaultX_, defaultY_, defaultWidth_, defaultHeight_;
    double resizeWidth_ = 0, resizeHeight_ = 0, resizeOffsetX_ = 0, resizeOffsetY_ = 0;
    bool resizePropertiesSet_ = false;
    bool useCustomClose_ = false;
    AdOrientationProperties orientation_;
};

}  // namespace velmo::platform::adkit
