/*
 * Runs the page's GET request. execute checks the address, builds a platform HTTP request and
 * starts it. The completion goes to arrived, which sends transport failures and non-2xx statuses
 * to answerFailure and hands every other body to answerBody. The completion captures a shared
 * pointer to the command, so the command outlives execute until the fetch ends. The three
 * protected methods are virtual, so a subclass can change how bodies, failures and caching are
 * answered.
 */
#include "bridge/QXBNativeUICommands.h"
#include "bridge/QXBUtilities.h"
#include "platform/Http.h"
#include "platform/Platform.h"

namespace velmo {

void QXBNativeUICommandGetURL::execute() {
    QXBAsynchronousCommand::execute();
    std::optional<std::string> url = stringArgument("url");
    if (!QXBUtilities::isNetworkReachable(url.value_or(""))) {
        failureResponse(Value(Dictionary{{"message", Value("Network not reachable.")}}));
        return;
    }
    if (!url || url->empty()) {
        failureResponseWithErrorCode(qxb_error::kBadParameter, "Missing url parameter.");
        return;
    }
    platform::HttpRequest request;
    request.url = *url;
    // With no cache argument the default given to flagParam is false, so the request skips the
    // cache; only a cache value that flagParam reads as true lets a cached answer serve.
    request.ignoreCache = !allowsCachedAnswer();
    // The client fetches only http and https, on redirects too; any other
    // scheme (a local file, say) fails like an unreachable address.
    auto self = std::dynamic_pointer_cast<QXBNativeUICommandGetURL>(shared_from_this());
    platform::HttpCallbacks callbacks;
    // Capturing self rather than this keeps the command alive until the client calls back.
    callbacks.onComplete = [self](const platform::HttpResult& result) { self->arrived(result); };
    platform::current().http().start(std::move(request), std::move(callbacks));
}

bool QXBNativeUICommandGetURL::allowsCachedAnswer() const {
    return QXBUtilities::flagParam(stringArgument("cache"), false);
}

void QXBNativeUICommandGetURL::arrived(const platform::HttpResult& result) {
    if (!result.ok()) {
        // A failure without an error object still answers "HTTP Error". No status is known here,
        // so http_code is left out.
        answerFailure(result.error ? result.error->description : "HTTP Error", std::nullopt);
        return;
    }
    // An error page is no answer to the page's request.
    int status = result.response->status;
    // Example: a 204 passes, and its possibly empty body is the answer; a 304 or 404 fails with
    // http_code set to that status.
    if (status < 200 || status > 299) {
        answerFailure("HTTP Error", status);
        return;
    }
    answerBody(result.response->body);
}

void QXBNativeUICommandGetURL::answerBody(const std::string& body) {
    // The body goes back as a string with the Encoded setting.
    successResponse(Value(body), QXBURLEncoding::Encoded);
}

void QXBNativeUICommandGetURL::answerFailure(const std::string& description,
                                             std::optional<int> status) {
    Dictionary error{{"code", Value(qxb_error::kNetworkFailed)},
                     {"message", Value(description.empty() ? "HTTP Error" : description)}};
    if (status)
        error.set("http_code", Value(*status));
    failureResponse(Value(std::move(error)));
}

}  // namespace velmo
