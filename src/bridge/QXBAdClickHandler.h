#pragma once

// What a click on an ad does, from its address. Calls, mails and text
// messages go to the base; "__FROMAPP__" becomes the bundle identifier; a
// "zz" scheme picks the action (table below); the store's web host opens
// in the system; any other address is followed through its redirects
// first (at most 20 seconds, with a "Loading..." overlay) and the address
// it ends at picks the action the same way. A failed or slow follow ends
// in "An unknown error occurred. Please try again later.".
//
//   zzbrandblast   landing page with browsing and its bar, converted for the bridge
//   zzvideo        the address as http in the full-screen player
//   zzbrowser      the address as http in the system browser
//   zzopenapp      another application ("appscheme"), else its store page ("appstore")
//   anything else  full-screen landing page of the address as http
//
// Only the scheme is rewritten, never the same letters elsewhere in the
// address. Main run loop only.

#include <memory>
#include <string>

#include "bridge/QXBActivityIndicator.h"
#include "bridge/QXBClickHandler.h"
#include "bridge/QXBURLFollower.h"
#include "platform/AdKit.h"
#include "platform/RunLoop.h"

namespace velmo {

class QXBMicrosite;

class QXBAdClickHandler : public QXBClickHandler, public QXBURLFollowerDelegate {
  public:
    static constexpr double kFollowLimit = 20;
    static constexpr const char* kErrorText = "An unknown error occurred. Please try again later.";

    static std::shared_ptr<QXBAdClickHandler> create();
    ~QXBAdClickHandler() override;

    // True for links opened by a rich-media ad's own open request.
    bool allowBrowsing = false;
    // The orientation the ad asked its landing pages to take.
    platform::AdOrientationProperties orientation;

    bool handleUrl(const std::string& url, platform::WebView* webView) override;
    void handleQenvoScheme(const std::string& url);
    void openApp(const std::string& url);
    std::shared_ptr<QXBMicrosite> launchBrandBlast(const std::string& url, bool browsing,
                                                   bool injectQXB);
    std::shared_ptr<QXBMicrosite> launch3rdPartyLandingPage(const std::string& url);
    void startMovie(const std::string& url);
    void showErrorDialog();

    bool isFollowing() const { return follower_ != nullptr; }
    std::shared_ptr<QXBActivityIndicator> activityIndicator() const { return indicator_; }

    // QXBURLFollowerDelegate
    void urlFollowerDidFinishWithUrl(QXBURLFollower& follower, const std::string& url) override;
    void urlFollowerDidFailWithError(QXBURLFollower& follower, const std::string& error) override;

  private:
    QXBAdClickHandler() = default;
    void stopFollowing();

    std::shared_ptr<QXBURLFollower> follower_;
    std::shared_ptr<QXBActivityIndicator> indicator_;
    platform::ScopedTimer limit_;
    std::shared_ptr<QXBClickHandler> keepAlive_;
};

}  // namespace velmo
