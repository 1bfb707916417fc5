/*
 * Ties the application to the runner's event stream. observe installs platform observers (screen
 * events, HTTP requests, notifications, preference writes, opened URLs, store sheets), each
 * emitting one event, and the destructor destroys the application before removing them. launch
 * starts the application once, and runUntilIdle and advance let the backend run, with the web view
 * watcher reporting during and after. The front-screen helpers find a web view, buttons, a form or
 * a panel screen.
 */
#include "Runner.h"

#include "BackendRewrite.h"
#include "Classes/VelmoAppDelegate.h"
#include "ScreenEventReport.h"
#include "platform/Log.h"
#include "platform/SecretText.h"
#include "platform/ui/ButtonContent.h"
#include "platform/ui/FormContent.h"
#include "platform/ui/NavigationController.h"

namespace velmo::runner {

// The log sink captures the event sink by reference, so the event sink must outlive this object.
// The destructor installs an empty sink.
LogEvents::LogEvents(EventSink& events) {
    platform::setLogSink([&events](std::string_view line) {
        events.emit("log", {{"line", std::string(line)}});
    });
}

LogEvents::~LogEvents() {
    platform::setLogSink({});
}

Runner::Runner(RunnerBackend& backend, EventSink& events, const RunnerSetup& setup,
               const Dictionary& startedFields)
    : backend_(backend), events_(events) {
    webViews_ = std::make_unique<WebViewWatcher>(backend_, events_);
    observe(setup);
    // The started event goes out only after the observers are in place.
    events_.emit("started", startedFields);
}

Runner::~Runner() {
    // The application goes first, while the platform it reaches for is still
    // installed.
    notifications_.reset();
    app_.reset();
    // The platform context is cleared after the application is gone, and then each observer set in
    // observe is replaced by an empty one.
    platform().context().clear();
    screens().setEventObserver({});
    auto& http = platform().http();
    http.setRequestObserver({});
    http.setRequestRewriter({});
    platform().preferences().setWriteObserver({});
    platform().setExternalURLObserver({});
    platform().appStore().setSheetObserver({});
}

void Runner::observe(const RunnerSetup& setup) {
    screens().setEventObserver([this](const ui::ScreenEvent& event) {
        auto [name, fields] = describeScreenEvent(event);
        events_.emit(name, fields);
    });
    auto& http = platform().http();
    http.setRequestObserver([this](const platform::HttpRequest& request) {
        // Passwords and keys in a query never reach the report.
        events_.emit("request", {{"method", request.method},
                                 {"url", platform::redactSecretsInURL(request.url)}});
    });
    // Without a backend in the setup, the address is the shipped one and no rewriter is installed,
    // so request URLs go out unchanged.
    backendAddress_ = setup.backend.value_or(kShippedBackend);
    if (setup.backend) {
        http.setRequestRewriter(
            [rewrite = BackendRewrite(*setup.backend)](platform::HttpRequest& request) {
                // A URL the rewrite returns nothing for is left as it was.
                if (auto changed = rewrite.rewrite(request.url))
                    request.url = std::move(*changed);
            });
    }
    auto& center = platform().notifications();
    notifications_ = platform::ObserverRegistration(
        center, center.addObserver("", nullptr, [this](const platform::Notification& notification) {
            events_.emit("notification", {{"name", notification.name}});
        }));
    platform().preferences().setWriteObserver([this](const std::string& key, const Value& value) {
        events_.emit("preference", {{"key", key}, {"value", value}});
    });
    platform().setExternalURLObserver([this](const std::string& url) {
        events_.emit("url-opened", {{"url", url}});
    });
    platform().appStore().setSheetObserver([this](const std::string& identifier) {
        events_.emit("store-sheet", {{"identifier", identifier}});
    });
}

std::shared_ptr<platform::WebView> Runner::frontWebView() {
    auto screen = screens().frontScreen();
    if (!screen)
        return nullptr;
    // The front screen's own web view wins. Otherwise the first child screen that has one is used.
    auto view = screen->frontWebView();
    for (const auto& child : screen->childScreens()) {
        if (view)
            break;
        if (child)
            view = child->frontWebView();
    }
    return view;
}

ui::ButtonContent* Runner::frontButtons() {
    return screens().frontButtons();
}

ui::FormContent* Runner::frontForm() {
    auto screen = screens().frontScreen();
    return screen ? dynamic_cast<ui::FormContent*>(screen.get()) : nullptr;
}

std::shared_ptr<ui::ViewController> Runner::screenWithPanel() {
    std::vector<std::shared_ptr<ui::ViewController>> screens = this->screens().navigationStack();
    for (const auto& presented : this->screens().presentedChain()) {
        screens.push_back(presented);
        if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(presented)) {
            for (const auto& inside : nav->viewControllers())
                screens.push_back(inside);
        }
    }
    // Screens are searched newest first. Presented screens, and the screens inside a presented
    // navigation controller, come after the navigation stack, so the topmost screen with a panel
    // is returned.
    for (auto it = screens.rbegin(); it != screens.rend(); ++it) {
        if (*it && (*it)->panel())
            return *it;
    }
    return nullptr;
}

bool Runner::launch(const Dictionary& launchOptions) {
    // A second launch is refused. applicationDidFinishLaunching runs before
    // applicationDidBecomeActive, and then the run loop idles.
    if (app_)
        return false;
    app_ = VelmoAppDelegate::create();
    app_->applicationDidFinishLaunching(launchOptions);
    app_->applicationDidBecomeActive();
    runUntilIdle();
    return true;
}

void Runner::runUntilIdle() {
    backend_.runUntilIdle([this] { webViews_->report(); });
    // The watcher reports once more after the backend finishes, on top of the reports the backend
    // triggers during the run.
    webViews_->report();
}

void Runner::advance(double seconds) {
    backend_.advance(seconds, [this] { webViews_->report(); });
    webViews_->report();
}

}  // namespace velmo::runner
