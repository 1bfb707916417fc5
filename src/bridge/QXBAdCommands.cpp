/*
 * Carries out the four ad window commands against the view controller the command runs in, cast to
 * QXBMicrosite. Open and close defer their window changes with runAfterDispatch, while the
 * orientation pair read or write the microsite's allowRotation and forcedOrientation.
 */
#include "bridge/QXBAdCommands.h"

#include "bridge/QXBManager.h"
#include "bridge/QXBMicrosite.h"
#include "bridge/QXBUtilities.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/http/HttpUrl.h"
#include "platform/ui/Alert.h"

namespace velmo {

void QXBAdCommandOpen::execute() {
    std::optional<std::string> url = stringArgument("url");
    // The reachability check runs only for a non-empty address, so a missing one falls through to
    // the bad-parameter error below.
    if (url && !url->empty() && !QXBUtilities::isNetworkReachable(*url)) {
        ui::showOkAlert("Network Unavailable",
                        "You are currently offline. We are unable to show you this content.");
        failureResponseWithErrorCode(qxb_error::kGeneral, "Network Unavailable");
        return;
    }
    if (!url || url->empty()) {
        failureResponseWithErrorCode(qxb_error::kBadParameter, "Missing URL parameter");
        return;
    }
    // The orientation a landing page asked for carries over to the next.
    auto host = std::dynamic_pointer_cast<QXBMicrosite>(viewController());
    // Defaults when a flag is absent: injectQxb and allowBrowsing are on, fullscreen is off.
    bool injectQxb = QXBUtilities::flagParam(stringArgument("injectQxb"), true);
    bool fullscreen = QXBUtilities::flagParam(stringArgument("fullscreen"), false);
    bool allowBrowsing = QXBUtilities::flagParam(stringArgument("allowBrowsing"), true);
    std::string address = *url;
    // Everything the closure needs is captured by value, so it never reaches back into the command
    // when it runs later.
    runAfterDispatch([address, injectQxb, fullscreen, allowBrowsing, host] {
        auto microsite = std::make_shared<QXBMicrosite>();
        microsite->fullscreen = fullscreen;
        microsite->allowBrowsing = allowBrowsing;
        if (host) {
            microsite->allowRotation = host->allowRotation;
            microsite->forcedOrientation = host->forcedOrientation;
        }
        microsite->loadURL(injectQxb ? QXBManager::convertQXBUrl(address) : address);
        // A landing page over a landing page replaces it.
        if (host)
            host->dismiss();
        microsite->present();
    });
}

void QXBAdCommandClose::execute() {
    auto microsite = std::dynamic_pointer_cast<QXBMicrosite>(viewController());
    // Outside a microsite, the command does nothing and sends no response.
    if (!microsite)
        return;
    runAfterDispatch([microsite] { microsite->dismiss(); });
}

void QXBAdCommandGetOrientationProperties::execute() {
    auto microsite = std::dynamic_pointer_cast<QXBMicrosite>(viewController());
    // Outside a microsite, the answer is that rotation is allowed and forceOrientation is "none".
    bool allow = microsite ? microsite->allowRotation : true;
    int forced = microsite ? microsite->forcedOrientation : QXBMicrosite::None;
    std::string force = forced == QXBMicrosite::Portrait    ? "portrait"
                        : forced == QXBMicrosite::Landscape ? "landscape"
                                                            : "none";
    successResponse(Value(
        Dictionary{{"allowOrientationChange", Value(allow)}, {"forceOrientation", Value(force)}}));
}

void QXBAdCommandSetOrientationProperties::execute() {
    auto microsite = std::dynamic_pointer_cast<QXBMicrosite>(viewController());
    // Without a microsite, the arguments are dropped and only an info line is logged.
    if (!microsite) {
        platform::log(
            platform::LogLevel::Info, "bridge",
            "viewController does not have orientation properties in " + commandName() + " command");
        return;
    }
    // Only the exact text "false" forbids rotation, so an absent argument allows it. An absent or
    // unknown forceOrientation clears the forced orientation.
    microsite->allowRotation = stringArgument("allowOrientationChange") != "false";
    std::optional<std::string> force = stringArgument("forceOrientation");
    microsite->forcedOrientation = force == "portrait"    ? QXBMicrosite::Portrait
                                   : force == "landscape" ? QXBMicrosite::Landscape
                                                          : QXBMicrosite::None;
}

}  // namespace velmo
