#pragma once

// "NativeUICommand.playVideo": plays the page's "url" full screen through
// the video helper. The page hears back only when something goes wrong:
// offline at the start ({"code": 1, "message": "Network Unavailable"}), no
// address (code 7), or offline when the reader comes back to the
// application. A video that ends while the reader is here ends the command
// without an answer. Main run loop only.

#include <string>

#include "bridge/QXBAsynchronousCommand.h"
#include "platform/NotificationCenter.h"

namespace velmo {

class QXBNativeUICommandPlayVideo : public QXBAsynchronousCommand {
  public:
    using QXBAsynchronousCommand::QXBAsynchronousCommand;
    ~QXBNativeUICommandPlayVideo() override;

    static std::string commandName() { return "NativeUICommand.playVideo"; }
    std::string className() const override { return "QXBNativeUICommandPlayVideo"; }
    void execute() override;

  private:
    void observe();
    void stopObserving();
    void playbackFinished();
    void didEnterBackground();
    void willEnterForeground();

    bool startedPlayback_ = false;
    bool active_ = true;
    platform::ObserverRegistration finishObserver_;
    platform::ObserverRegistration foregroundObserver_;
    platform::ObserverRegistration backgroundObserver_;
};

}  // namespace velmo
