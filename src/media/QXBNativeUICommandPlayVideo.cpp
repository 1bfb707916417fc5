/*
 * Plays a page-supplied video and reports only failures. execute() fails at once when offline or
 * when "url" is missing or empty. Otherwise it subscribes to movie-finish, foreground and
 * background notifications and asks QXBVideoHelper to start playback, recording whether it did.
 * active_ is false between leaving the application and returning to it. A finish heard while
 * active stops observing and completes the command; returning while offline stops observing and
 * fails it.
 */
#include "media/QXBNativeUICommandPlayVideo.h"

#include "Classes/Database/ApplicationServices.h"
#include "media/QXBVideoHelper.h"
#include "platform/MoviePlayer.h"
#include "platform/Platform.h"

namespace velmo {

QXBNativeUICommandPlayVideo::~QXBNativeUICommandPlayVideo() {
    // Only the command that started the playback ends it: one refused while
    // another video played must not take that video's place away.
    if (startedPlayback_)
        QXBVideoHelper::endVideoPlayback();
}

void QXBNativeUICommandPlayVideo::execute() {
    QXBAsynchronousCommand::execute();
    // The reachability check comes first, so an offline start reports "Network Unavailable" even
    // when "url" is also missing.
    if (!ApplicationServices::internetIsReachable()) {
        failureResponseWithErrorCode(qxb_error::kGeneral, "Network Unavailable");
        return;
    }
    std::optional<std::string> url = stringArgument("url");
    if (!url || url->empty()) {
        failureResponseWithErrorCode(qxb_error::kBadParameter, "Missing param: url");
        return;
    }
    // Observers are registered whether or not the helper accepts the video, and the finish
    // observer has no sender filter, so any player's finish reaches this command.
    observe();
    startedPlayback_ = QXBVideoHelper::playVideoWithUrl(*url);
}

void QXBNativeUICommandPlayVideo::observe() {
    auto& center = platform::current().notifications();
    std::weak_ptr<QXBCommand> weak = weak_from_this();
    using Handler = void (QXBNativeUICommandPlayVideo::*)();
    auto observer = [&center, weak](const char* name, Handler handler) {
        return platform::ObserverRegistration(
            center,
            center.addObserver(name, nullptr, [weak, handler](const platform::Notification&) {
                // weak_from_this yields a QXBCommand pointer, hence the cast; once the command is
                // gone, lock() fails and the notification is dropped.
                if (auto self = std::static_pointer_cast<QXBNativeUICommandPlayVideo>(weak.lock()))
                    ((*self).*handler)();
            }));
    };
    finishObserver_ = observer(platform::kMoviePlayerPlaybackDidFinishNotification,
                               &QXBNativeUICommandPlayVideo::playbackFinished);
    foregroundObserver_ = observer(kApplicationWillEnterForegroundNotification,
                                   &QXBNativeUICommandPlayVideo::willEnterForeground);
    backgroundObserver_ = observer(kApplicationDidEnterBackgroundNotification,
                                   &QXBNativeUICommandPlayVideo::didEnterBackground);
}

void QXBNativeUICommandPlayVideo::stopObserving() {
    finishObserver_.reset();
    foregroundObserver_.reset();
    backgroundObserver_.reset();
}

void QXBNativeUICommandPlayVideo::playbackFinished() {
    // A player stopped as the reader left: the helper shows the video again
    // on return, so the command waits for that.
    if (!active_)
        return;
    // Observers go first so a later foreground or finish notification cannot answer a command that
    // has already completed.
    stopObserving();
    complete();
}

void QXBNativeUICommandPlayVideo::didEnterBackground() {
    active_ = false;
}

void QXBNativeUICommandPlayVideo::willEnterForeground() {
    active_ = true;
    // Back online, the command keeps waiting for the helper's replay to finish.
    if (ApplicationServices::internetIsReachable())
        return;
    stopObserving();
    failureResponseWithErrorCode(qxb_error::kGeneral, "Network Unavailable");
}

}  // namespace velmo
