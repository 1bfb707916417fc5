#pragma once

// Clicks that leave for another application of the device: a call ("tel"),
// a mail ("mailto") or a text message ("sms"). handleUrl takes those and
// answers true; any other address is left to the caller. A call asks the
// reader first; a mail goes to the desktop's mail application (its
// composer) and a text message to the message composer.

#include <memory>
#include <optional>
#include <string>

#include "bridge/QXBMessageComposeViewController.h"
#include "platform/WebView.h"
#include "platform/ui/Alert.h"

namespace velmo {

class QXBClickHandler : public QXBMessageComposeDelegate,
                        public std::enable_shared_from_this<QXBClickHandler> {
  public:
    QXBClickHandler() = default;
    ~QXBClickHandler() override = default;

    // The application's display name ("CFBundleDisplayName").
    std::string appName() const;
    // The call waiting for the reader's answer.
    const std::optional<std::string>& externalURL() const { return externalURL_; }

    virtual bool handleUrl(const std::string& url, platform::WebView* webView);

    void handleTel(const std::string& url);
    void handleMailTo(const std::string& url);
    void handleSMS(const std::string& url);

    // The message composer finished: it is dismissed.
    void messageComposeViewController(QXBMessageComposeViewController& controller,
                                      QXBMessageComposeResult result) override;

  protected:
    // An alert with the message and one "OK" button.
    static void showMessage(const std::string& message);

  private:
    std::optional<std::string> externalURL_;
    std::shared_ptr<ui::Alert> alert_;
};

}  // namespace velmo
