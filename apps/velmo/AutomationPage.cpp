/*
 * Opens a screen with one web view whose navigations go through QXBManager, and registers the echo
 * bridge command the first time. open only records the address. viewDidLoad builds the view,
 * attaches the delegate, sets the bridge origin and starts the load.
 */
#include "AutomationPage.h"

#include "bridge/QXBCommand.h"
#include "bridge/QXBManager.h"
#include "platform/Platform.h"

namespace velmo::desktop {
namespace {

class AutomationEchoCommand : public QXBCommand {
  public:
    using QXBCommand::QXBCommand;
    static std::string commandName() { return "Automation.echo"; }
    std::string className() const override { return "AutomationEchoCommand"; }
    void execute() override { successResponse(argument("text")); }
};

std::string directoryOfFileURL(const std::string& url) {
    std::string path = url.substr(std::string("file://").size());
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(0, slash);
}

}  // namespace

class AutomationPage::Delegate : public platform::WebViewDelegate {
  public:
    // The screen owns the delegate, so the delegate holds the screen weakly; once the screen is
    // gone, null is passed on.
    explicit Delegate(std::weak_ptr<AutomationPage> screen) : screen_(std::move(screen)) {}
    bool shouldStartLoad(platform::WebView& view, const std::string& url,
                         platform::NavigationType type) override {
        return QXBManager::webView(view, url, type, screen_.lock());
    }

  private:
    std::weak_ptr<AutomationPage> screen_;
};

std::shared_ptr<AutomationPage> AutomationPage::open(const std::string& url) {
    // The check keeps a second open from registering the command again.
    if (!QXBManager::isRegistered(AutomationEchoCommand::commandName()))
        QXBManager::registerCommand<AutomationEchoCommand>();
    auto screen = std::make_shared<AutomationPage>();
    screen->url_ = url;
    screen->title = "Page";
    return screen;
}

void AutomationPage::viewDidLoad() {
    view_ = platform::current().makeWebView();
    delegate_ =
        std::make_shared<Delegate>(std::static_pointer_cast<AutomationPage>(shared_from_this()));
    view_->setDelegate(delegate_);
    QXBManager::setOrigin(*view_, url_.starts_with("file://")
                                      ? QXBOrigin::packageFiles(directoryOfFileURL(url_))
                                      : QXBOrigin::configuredPages({url_}));
    view_->loadRequest(url_);
}

}  // namespace velmo::desktop
