#pragma once

// The text-message composer a command presents: recipients and a body the
// reader may change, then sends or cancels. The backend shows it as a form
// with "Send" and "Cancel"; sending hands the message to the system as an
// "sms:" address. The reader's choice comes back through finish(), which
// tells the delegate.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ButtonContent.h"
#include "platform/ui/FormContent.h"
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

class QXBMessageComposeViewController : public ui::ViewController,
                                        public ui::FormContent,
                                        public ui::ButtonContent {
  public:
    std::string className() const override { return "MFMessageComposeViewController"; }

    std::vector<std::string> recipients;
    std::string body;
    std::weak_ptr<QXBMessageComposeDelegate> messageComposeDelegate;

    // The reader sent or cancelled: the delegate hears it (and dismisses).
    void finish(QXBMessageComposeResult result);

    // The message as an "sms:" address.
    std::string smsURL() const;

    // The form: "recipients" and "body"; "send" and "cancel".
    ui::FormState formState() const override;
    bool setFieldValue(const std::string& name, const std::string& value) override;
    std::vector<ui::ButtonInfo> buttons() const override;
    bool pressButton(const std::string& name) override;
};

}  // namespace velmo
