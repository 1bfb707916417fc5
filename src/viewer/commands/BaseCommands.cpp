/*
 * Implements the application's general page commands. getURL prefixes failure messages,
 * openInternalLink presents a web screen once the network is reachable, and playAudio asks for
 * confirmation before handing the address to the system.
 */
#include "viewer/commands/BaseCommands.h"

#include "Classes/Database/ApplicationServices.h"
#include "platform/Platform.h"
#include "platform/ui/Alert.h"
#include "viewer/NavigableWebViewController.h"

namespace velmo {

void showNetworkUnavailableAlert() {
    ui::showOkAlert("Network Unavailable",
                    "You are currently offline. We are unable to show you this content.");
}

void NativeUICommandGetURL::answerFailure(const std::string& description,
                                          std::optional<int> status) {
    // Only the message changes; the status passes through to the base answer.
    QXBNativeUICommandGetURL::answerFailure("Error: " + description, status);
}

void NativeUICommandOpenInternalLink::execute() {
    // Reachability is checked before the arguments, so an offline tap always shows the alert.
    if (!ApplicationServices::internetIsReachable()) {
        showNetworkUnavailableAlert();
        return;
    }
    std::optional<std::string> url = stringArgument("url");
    auto screen = viewController();
    if (!url || url->empty() || !screen)
        return;
    std::string address = *url;
    // The screen and the address are captured by value, so both stay available when the deferred
    // presentation runs.
    runAfterDispatch([screen, address] {
        auto page = std::make_shared<NavigableWebViewController>();
        page->loadURL(address);
        screen->presentViewController(page, true);
    });
}

void NativeUICommandPlayAudio::execute() {
    std::optional<std::string> url = stringArgument("url");
    if (!url)
        return;
    // Reached only with a url; a request without one returns before the asynchronous base execute
    // runs.
    QXBAsynchronousCommand::execute();
    std::string appName = platform::current().bundle().infoString("CFBundleDisplayName");
    auto alert = std::make_shared<ui::Alert>(
        "", "You are now leaving the " + appName + " app to play audio.",
        std::vector<std::string>{"Proceed", "Cancel"});
    // The alert's callback holds a shared pointer to the command, keeping it alive until the alert
    // is dismissed.
    auto self = std::static_pointer_cast<NativeUICommandPlayAudio>(shared_from_this());
    alert->onDismiss = [self, address = *url](int index) {
        // Button 0 is "Proceed"; both buttons then answer success with null.
        if (index == 0)
            platform::current().openExternalURL(address);
        self->successResponse(Value());
    };
    alert->show();
}

}  // namespace velmo
