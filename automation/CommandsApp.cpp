// What the platform tells the application: start, leaving and returning to
// the foreground, a remote notification, a URL to open, termination.

#include "Classes/VelmoAppDelegate.h"
#include "CommandTable.h"
#include "Runner.h"

namespace velmo::runner {
namespace {

CommandResult notLaunched() {
    return CommandResult::fail("the application has not been launched");
}

CommandResult launch(Runner& runner, const Dictionary& request) {
    const Value& options = request.get("options");
    if (!options.isNull() && !options.isDictionary())
        return CommandResult::fail("\"options\" must be an object (the launch options)");
    Dictionary launchOptions = options.isDictionary() ? *options.dictionary() : Dictionary{};
    if (!runner.launch(launchOptions))
        return CommandResult::fail("the application is running already");
    return CommandResult::done();
}

// The phone platform's order: resign active, then enter the background.
CommandResult background(Runner& runner, const Dictionary&) {
    const auto& app = runner.app();
    if (!app)
        return notLaunched();
    app->applicationWillResignActive();
    app->applicationDidEnterBackground();
    runner.runUntilIdle();
    return CommandResult::done();
}

CommandResult foreground(Runner& runner, const Dictionary&) {
    const auto& app = runner.app();
    if (!app)
        return notLaunched();
    app->applicationWillEnterForeground();
    app->applicationDidBecomeActive();
    runner.runUntilIdle();
    return CommandResult::done();
}

// A push through the platform's push layer. With "active": false the
// reader opened the application from the notification: it arrives while
// the application is inactive, which then becomes active.
CommandResult push(Runner& runner, const Dictionary& request) {
    const auto& app = runner.app();
    if (!app)
        return notLaunched();
    const Dictionary* payload = request.get("payload").dictionary();
    if (!payload)
        return CommandResult::fail("\"payload\" must be an object (the notification's payload)");
    const Value& active = request.get("active");
    if (!active.isNull() && !active.isBool())
        return CommandResult::fail("\"active\" must be true or false");
    bool inactive = active.isBool() && !active.boolValue();
    if (inactive && app->isApplicationActive())
        app->applicationWillResignActive();
    runner.backend().platform().remoteNotifications().deliver(*payload);
    if (inactive)
        app->applicationDidBecomeActive();
    runner.runUntilIdle();
    return CommandResult::done();
}

CommandResult openURL(Runner& runner, const Dictionary& request) {
    const auto& app = runner.app();
    if (!app)
        return notLaunched();
    const std::string* url = request.get("url").string();
    if (!url)
        return CommandResult::fail("\"url\" must be a string");
    // With "source", as another application sends it; without, as a URL
    // handed to the application.
    const Value& source = request.get("source");
    if (!source.isNull() && !source.isString())
        return CommandResult::fail("\"source\" must be a string (the sending application)");
    bool handled = source.isString() ? app->applicationOpenURL(*url, *source.string())
                                     : app->applicationOpenURL(*url);
    runner.runUntilIdle();
    return CommandResult::done({{"handled", handled}});
}

CommandResult quit(Runner& runner, const Dictionary&) {
    if (const auto& app = runner.app()) {
        app->applicationWillTerminate();
        runner.runUntilIdle();
    }
    runner.requestQuit();
    return CommandResult::done();
}

}  // namespace

void addAppCommands(CommandTable& table) {
    table.add("launch", launch);
    table.add("background", background);
    table.add("foreground", foreground);
    table.add("push", push);
    table.add("open-url", openURL);
    table.add("quit", quit);
}

}  // namespace velmo::runner
