// velmo: the news reader in a GTK window, or (--automation) driven by JSON
// commands on stdin with the headless runner's protocol.

#include <gtk/gtk.h>
#include <signal.h>

#include <functional>
#include <iostream>
#include <memory>

#include "AutomationInput.h"
#include "BackendRewrite.h"
#include "Classes/VelmoAppDelegate.h"
#include "CommandTable.h"
#include "DesktopCommands.h"
#include "DesktopOptions.h"
#include "DesktopRunnerBackend.h"
#include "EventSink.h"
#include "Runner.h"
#include "platform/Files.h"
#include "platform/gtk/GtkPlatform.h"

using namespace velmo;

namespace {

platform::GtkOptions platformOptions(const desktop::DesktopOptions& options) {
    platform::GtkOptions out;
    out.dataDirectory = options.dataDirectory;
    out.cacheDirectory = options.cacheDirectory;
    out.bundleDirectory = options.bundleDirectory;
    out.device = options.device == platform::Idiom::Tablet ? platform::Device::tablet()
                                                           : platform::Device::phone();
    out.offline = options.offline;
    if (options.audience)
        out.audienceEndpoint = *options.audience;
    if (options.storeDomain)
        out.appStore.domain = *options.storeDomain;
    if (options.location)
        out.fixedLocation =
            platform::LocationCoordinate::at(options.location->first, options.location->second);
    if (options.backend) {
        out.pageOrigins =
            std::pair<std::string, std::string>(runner::kShippedBackend, *options.backend);
        if (auto moved = runner::BackendRewrite(*options.backend).rewrite(out.adServerAddress))
            out.adServerAddress = std::move(*moved);
    }
    return out;
}

// The window's icon comes from the bundle's icons/ folder.
void useBundleIcons(const std::string& bundle) {
    // Needs GTK to be initialised, which main does before calling it.
    GtkIconTheme* theme = gtk_icon_theme_get_for_display(gdk_display_get_default());
    std::string icons = platform::files::join(bundle, "icons");
    gtk_icon_theme_add_search_path(theme, icons.c_str());
    gtk_window_set_default_icon_name("velmo");
}

// Requests for the shipped backend's address go to another port.
void rewriteBackend(platform::HttpClient& http, const std::optional<std::string>& backend);

// The reader is in the background while its window is minimised or hidden:
// leaving resigns active and enters the background, returning enters the
// foreground (with its refresh) and becomes active, as on the phone.
void followWindow(platform::GtkPlatform& platform,
                  std::function<std::shared_ptr<VelmoAppDelegate>()> application) {
    // The application is fetched on each change rather than held. The handler follows whatever app
    // the getter returns at that moment and ignores changes while there is none.
    platform.host().setVisibilityHandler([application = std::move(application)](bool shown) {
        auto app = application();
        if (!app)
            return;
        if (shown) {
            app->applicationWillEnterForeground();
            app->applicationDidBecomeActive();
        } else {
            app->applicationWillResignActive();
            app->applicationDidEnterBackground();
        }
    });
}

int runReader(const desktop::DesktopOptions& options) {
    platform::GtkPlatform platform(platformOptions(options));
    // Installed before the application is created, so its first requests already go to the given
    // backend.
    rewriteBackend(platform.http(), options.backend);
    bool quit = false;
    // Closing the window only ends the loop; the shutdown steps below then run in order.
    platform.host().setCloseHandler([&quit] { quit = true; });

    auto app = VelmoAppDelegate::create();
    followWindow(platform, [&app] { return app; });
    app->applicationDidFinishLaunching({});
    app->applicationDidBecomeActive();
    while (!quit)
        platform.loop().iterate(true);
    // Shutdown mirrors the phone lifecycle: first resign active, then terminate. After that the
    // app is released and the shared delegate cleared, all before the platform goes out of scope
    // at return.
    app->applicationWillResignActive();
    app->applicationWillTerminate();
    app.reset();
    QenvoAppDelegateBase::setShared(nullptr);
    return 0;
}

int runAutomation(const desktop::DesktopOptions& options) {
    // The event sink outlives the inner scope, so "exited" is emitted only after the runner,
    // backend and platform have been destroyed.
    runner::EventSink events(stdout);
    {
        runner::LogEvents logEvents(events);
        platform::GtkPlatform platform(platformOptions(options));
        // Recording is switched on before any command runs; the backend's load and script queries
        // read the WebKit views' loads and scripts.
        platform.setRecordWebViews(true);
        desktop::DesktopRunnerBackend backend(platform);
        // Fields describing the run, handed to the Runner; "backend" is added only when --backend
        // was given.
        Dictionary started{{"dataDir", options.dataDirectory},
                           {"bundle", options.bundleDirectory},
                           {"now", platform.loop().now()},
                           {"device", backend.deviceName()},
                           {"offline", options.offline},
                           {"bundleVersion", platform.bundle().infoString("CFBundleVersion")},
                           {"desktop", true}};
        if (options.backend)
            started.set("backend", *options.backend);
        runner::Runner runner(backend, events, runner::RunnerSetup{options.backend}, started);
        runner::CommandTable commands = runner::makeCommandTable();
        desktop::addDesktopCommands(commands, backend);
        // Visibility changes go to whichever app the runner holds at that moment.
        followWindow(platform, [&runner] { return runner.app(); });
        desktop::AutomationInput input(runner, commands);
        // Closing the window is turned into an ordinary quit command with a reason, so it ends the
        // run through the same path as any other quit.
        platform.host().setCloseHandler(
            [&input] { input.enqueue(R"({"do":"quit","reason":"window closed"})"); });
        input.start();
        // After every loop iteration the runner reports on the web views, until a command has
        // asked to quit.
        while (!runner.quitRequested()) {
            platform.loop().iterate(true);
            runner.reportWebViews();
        }
    }
    events.emit("exited");
    return 0;
}

void rewriteBackend(platform::HttpClient& http, const std::optional<std::string>& backend) {
    // Without --backend the client gets no rewriter. With one, each request URL under the shipped
    // backend's address is replaced, and other URLs are left alone.
    if (!backend)
        return;
    http.setRequestRewriter(
        [rewrite = runner::BackendRewrite(*backend)](platform::HttpRequest& request) {
            if (auto changed = rewrite.rewrite(request.url))
                request.url = std::move(*changed);
        });
}

}  // namespace

int main(int argc, char** argv) {
    auto parsed = desktop::parseDesktopOptions(argc, argv);
    // A parse error exits with status 2 before GTK is touched.
    if (auto* error = std::get_if<std::string>(&parsed)) {
        std::cerr << "velmo: " << *error << " (--help lists the options)\n";
        return 2;
    }
    const auto& options = std::get<desktop::DesktopOptions>(parsed);
    // --help is answered before any display is needed.
    if (options.help) {
        std::cout << desktop::desktopUsage();
        return 0;
    }
    // The desktop matches the window with the installed desktop entry by
    // this name.
    g_set_prgname("com.qenvo.velmo");
    // Without a display the run ends with status 1 and a hint to use a virtual display.
    if (!gtk_init_check()) {
        std::cerr << "velmo: no display to open a window on. On a machine without one, run it "
                     "under a virtual display:\n  xvfb-run -a "
                  << argv[0] << " ...\n";
        return 1;
    }
    // A reader of our output that goes away must not kill the run mid-write.
    signal(SIGPIPE, SIG_IGN);
    useBundleIcons(options.bundleDirectory);
    return options.automation ? runAutomation(options) : runReader(options);
}
