#pragma once

// NativeUICommand.launchAppOrViewInStore?iTunes={"installedKey": ...,
// "storeKey": ...}: opens the installed application when the system can,
// else follows the store address through its redirects and shows the
// store's product sheet for the product number it ends at (or opens the
// final address). Answers null, or the reason it could not.

#include "bridge/QXBAsynchronousCommand.h"
#include "bridge/QXBURLFollower.h"

namespace velmo {

class QXBNativeUICommandLaunchAppOrViewInStore : public QXBAsynchronousCommand,
                                                 public QXBURLFollowerDelegate {
  public:
    using QXBAsynchronousCommand::QXBAsynchronousCommand;
    static std::string commandName() { return "NativeUICommand.launchAppOrViewInStore"; }
    std::string className() const override { return "QXBNativeUICommandLaunchAppOrViewInStore"; }
    void execute() override;

    void urlFollowerDidFinishWithUrl(QXBURLFollower& follower, const std::string& url) override;
    void urlFollowerDidFailWithError(QXBURLFollower& follower, const std::string& error) override;

    // The product number of a store address: the first "id<digits>", in any
    // letter case; empty when there is none.
    static std::string productIdentifier(const std::string& url);

  private:
    std::shared_ptr<QXBURLFollower> follower_;
    std::string storeKey_;
};

}  // namespace velmo
