#pragma once

// The text-message composer a command presents: recipients and a body the
// reader may change, then sends or cancels. The backend shows it; the
// reader's choice comes back through finish(), which tells the delegate.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ViewController.h"

namespace velmo {

enum class QXBMessageComposeResult { Cancelled, Sent, Failed };

class QXBMessageComposeViewController;

class QXBMessageComposeDelegate {
  public:
    virtual ~QXBMessageComposeDelegate() = default;
    virtual void messageComposeViewController(QXBMessageComposeViewController& controller,
                                              QXBMessageComposeResult result) = 0;
};

class QXBMessageComposeViewController : public ui::ViewController {
  public:
    std::string className() const override { return "MFMessageComposeViewController"; }

    std::vector<std::string> recipients;
    std::string body;
    std::weak_ptr<QXBMessageComposeDelegate> messageComposeDelegate;

    // The reader sent or cancelled: the delegate hears it (and dismisses).
    void finish(QXBMessageComposeResult result);
};

}  // namespace velmo
