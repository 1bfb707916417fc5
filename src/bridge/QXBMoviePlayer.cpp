/*
 * Presents a web-view screen that plays a video address over the front-most screen and closes it
 * with its Done button.
 */
#include "bridge/QXBMoviePlayer.h"

#include "bridge/QXBUrl.h"
#include "bridge/QXBUtilities.h"
#include "platform/AsciiText.h"
#include "platform/Log.h"

namespace velmo {

std::shared_ptr<QXBMoviePlayer> QXBMoviePlayer::play(const std::string& url) {
    std::string scheme = asciiLowercase(QXBUrl::scheme(url));
    // Only web addresses play. Streaming schemes that QXBMicrosite::isVideoURL accepts, such as
    // "rtsp", are logged and not shown.
    if (scheme != "http" && scheme != "https") {
        platform::log("Not playing a video from " + url);
        return nullptr;
    }
    auto from = QXBUtilities::findDefaultViewController();
    if (!from)
        return nullptr;
    auto player = std::make_shared<QXBMoviePlayer>();
    player->url_ = url;
    player->showActivityIndicator = false;
    player->allowBrowsing = false;
    // With no origin, the video page can run no bridge commands, and with browsing off its links
    // stay out.
    player->setBridgeOrigin(QXBOrigin::none());
    player->loadURL(url);
    from->presentViewController(player, true);
    return player;
}

bool QXBMoviePlayer::pressButton(const std::string& name) {
    if (name != "Done")
        return false;
    // Loading stops before the dismissal so the video does not keep streaming after the screen
    // closes.
    if (auto web = getEmbeddedWebView())
        web->stopLoading();
    dismissViewController(true);
    return true;
}

}  // namespace velmo
