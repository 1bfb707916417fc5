/*
 * Downloads a pass from the page's url argument and offers it on the wallet's add-pass screen.
 * execute checks for a wallet and the argument, then starts the download. downloaded checks the
 * HTTP status, parses the body as a pass, finds a screen to present from and answers null once the
 * add-pass screen finishes. Each failure sends one answer and stops.
 */
#include "bridge/QXBPassbookCommandAddPass.h"

#include "bridge/QXBUtilities.h"
#include "platform/Http.h"
#include "platform/PassLibrary.h"
#include "platform/Platform.h"
#include "platform/ui/AddPassesViewController.h"

namespace velmo {

void QXBPassbookCommandAddPass::execute() {
    QXBAsynchronousCommand::execute();
    if (!platform::PassLibrary::isPassLibraryAvailable()) {
        failureResponse(Value(Dictionary{{"code", Value(qxb_error::kCannotSend)}}));
        return;
    }
    std::optional<std::string> url = stringArgument("url");
    if (!url) {
        failureResponse(Value(Dictionary{{"message", Value("Missing url parameter")}}));
        return;
    }
    platform::HttpRequest request;
    request.url = *url;
    // The callback holds a strong reference, so the command stays alive until the download
    // completes.
    auto self = std::static_pointer_cast<QXBPassbookCommandAddPass>(shared_from_this());
    platform::HttpCallbacks callbacks;
    callbacks.onComplete = [self](const platform::HttpResult& result) { self->downloaded(result); };
    // The client fetches only http and https; any other address fails.
    platform::current().http().start(std::move(request), std::move(callbacks));
}

void QXBPassbookCommandAddPass::downloaded(const platform::HttpResult& result) {
    // A transport failure has no response, so its status reads as 0, fails the range check and
    // gets no http_code; a 404 response answers the error description (or "HTTP Error") with
    // http_code 404.
    int status = result.response ? result.response->status : 0;
    if (!result.ok() || status < 200 || status > 299) {
        Dictionary error{{"message", Value(result.error && !result.error->description.empty()
                                               ? result.error->description
                                               : std::string("HTTP Error"))}};
        if (result.response)
            error.set("http_code", Value(status));
        failureResponse(Value(std::move(error)));
        return;
    }
    auto pass = platform::PassLibrary::readPass(result.response->body);
    if (!pass) {
        failureResponse(Value(Dictionary{{"message", Value("Invalid pass downloaded")}}));
        return;
    }
    // Prefers the command's own screen and falls back to the window's front-most screen.
    auto presenter = viewController();
    if (!presenter)
        presenter = QXBUtilities::findDefaultViewController();
    if (!presenter) {
        failureResponseWithErrorCode(qxb_error::kGeneral, "Couldn't find root view controller.");
        return;
    }
    auto screen = std::make_shared<ui::AddPassesViewController>();
    // The screen receives both the raw downloaded bytes and the parsed pass.
    screen->passData = result.response->body;
    screen->pass = *pass;
    auto self = std::static_pointer_cast<QXBPassbookCommandAddPass>(shared_from_this());
    // The success answer waits for the screen's finish callback, after the screen has been
    // dismissed with animation.
    screen->onFinish = [self](ui::AddPassesViewController& done) {
        done.dismissViewController(true);
        self->successResponse(Value());
    };
    presenter->presentViewController(screen, true);
}

}  // namespace velmo
