/*
 * Runs the page's Twitter commands on the device's first Twitter account. Every execute goes
 * through withAccount. It checks that tweeting is possible and that account access is granted,
 * asks the store for access when the command allows it, and then calls the command's next step
 * with the first account. The follow-type commands build a TwitterRequest and pass it to send.
 * send answers failureForResult for anything but a 200 and otherwise gives the body to the
 * command's success handler. The tweet command presents the composer instead and answers when it
 * completes. Later callbacks capture shared pointers to the command.
 */
#include "bridge/QXBOTSCommandsTwitter.h"

#include <utility>

#include "bridge/QXBUtilities.h"
#include "platform/Json.h"
#include "platform/Platform.h"
#include "platform/ui/TweetComposeViewController.h"

namespace velmo {

namespace {

platform::TwitterAccountStore& twitterAccountsOfPlatform() {
    return platform::current().twitterAccounts();
}

constexpr const char* kUnreadableTwitterAnswer = "The data is not valid JSON.";

}  // namespace

// ---- The gate, the request, the failure ------------------------------------

void QXBOTSCommandTwitterBase::withAccount(
    bool askForAccess, std::function<void(const platform::TwitterAccount&)> next) {
    auto& store = twitterAccountsOfPlatform();
    // canSendTweet acts as the account check. When it is false, the no-account code is answered
    // before access is looked at.
    if (!ui::TweetComposeViewController::canSendTweet()) {
        failureResponseWithErrorCode(qxb_error::kTwitterNotLoggedIn, kNoAccountMessage);
        return;
    }
    // With askForAccess false the store is never asked, so unanswered access fails as refused.
    // Granted access with an empty account list fails the same way.
    if (!askForAccess || store.accessGranted()) {
        if (!store.accessGranted() || store.accounts().empty()) {
            failureResponseWithErrorCode(qxb_error::kAccountAccessRefused, kAccessDeniedMessage);
            return;
        }
        // Only the first account the store lists is used.
        next(store.accounts().front());
        return;
    }
    // The store answers on the main loop; the registry keeps the command
    // alive until it has answered.
    auto self = std::static_pointer_cast<QXBOTSCommandTwitterBase>(shared_from_this());
    // The int the store passes is ignored; only the granted flag and a non-empty account list
    // decide the outcome.
    store.requestAccess([self, next = std::move(next)](bool granted, int) {
        // The store is fetched again inside the callback, so the accounts are read as they are
        // once access has been answered.
        auto& accounts = twitterAccountsOfPlatform();
        if (!granted || accounts.accounts().empty()) {
            self->failureResponseWithErrorCode(qxb_error::kAccountAccessRefused,
                                               kAccessDeniedMessage);
            return;
        }
        next(accounts.accounts().front());
    });
}

void QXBOTSCommandTwitterBase::send(platform::TwitterRequest request,
                                    std::function<void(const std::string& body)> onSuccess) {
    auto self = std::static_pointer_cast<QXBOTSCommandTwitterBase>(shared_from_this());
    platform::performTwitterRequest(
        twitterAccountsOfPlatform(), request,
        [self, onSuccess = std::move(onSuccess)](const platform::HttpResult& result) {
            // Only exactly 200 counts as success; a 201 or 204 goes to failureForResult.
            if (result.ok() && result.response->status == 200) {
                onSuccess(result.response->body);
                return;
            }
            self->failureResponse(Value(failureForResult(result)));
        });
}

Dictionary QXBOTSCommandTwitterBase::failureForResult(const platform::HttpResult& result) {
    // status is 0 when no response came, so http_code is 0 in that case.
    const int status = result.response ? result.response->status : 0;
    auto failure = [status](std::string message) {
        return Dictionary{{"message", Value(std::move(message))},
                          {"code", Value(qxb_error::kNetworkFailed)},
                          {"http_code", Value(status)}};
    };
    // Order matters here. A transport error wins over any response, and a missing response without
    // an error becomes the general code with no http_code.
    if (result.error)
        return failure(result.error->description);
    if (!result.response)
        return Dictionary{{"code", Value(qxb_error::kGeneral)},
                          {"message", Value("Unknown Error")}};
    auto body = json::parse(result.response->body);
    if (!body)
        return failure(kUnreadableTwitterAnswer);
    const Array* errors = (*body)["errors"].array();
    if (!errors)
        return failure("Unknown Twitter Response Error");
    std::string message;
    for (const Value& error : *errors)
        message += "(" + error["message"].stringValue() + ";" + error["code"].stringValue() + ")";
    return failure(message);
}

// ---- doesUserFollow ----------------------------------------------------------

std::pair<bool, Value> QXBOTSCommandTwitterDoesUserFollow::answerFromBody(const std::string& body) {
    auto parsed = json::parse(body);
    if (!parsed)
        return {false, Value(Dictionary{{"code", Value(qxb_error::kGeneral)},
                                        {"message", Value(kUnreadableTwitterAnswer)}})};
    // A body without relationship.source as an object answers the general "Unknown Error".
    const Value& source = (*parsed)["relationship"]["source"];
    if (!source.isDictionary())
        return {false, Value(Dictionary{{"code", Value(qxb_error::kGeneral)},
                                        {"message", Value("Unknown Error")}})};
    return {true, Value(Dictionary{{"isFollowing", source["following"]}})};
}

void QXBOTSCommandTwitterDoesUserFollow::execute() {
    QXBAsynchronousCommand::execute();
    // With false, next can only run synchronously inside withAccount. The network callback below
    // runs later, so it captures a shared pointer.
    withAccount(false, [this](const platform::TwitterAccount& account) {
        platform::TwitterRequest request;
        request.path = "/1.1/friendships/show.json";
        // A missing screenName sends an empty target instead of failing, unlike follow.
        request.parameters = {{"target_screen_name", stringArgument("screenName").value_or("")},
                              {"source_screen_name", account.username}};
        request.account = account;
        auto self = shared_from_this();
        send(std::move(request), [self](const std::string& body) {
            auto [ok, answer] = answerFromBody(body);
            if (ok)
                self->successResponse(answer);
            else
                self->failureResponse(answer);
        });
    });
}

// ---- follow and unfollow -----------------------------------------------------

platform::TwitterRequest QXBOTSCommandTwitterFollow::request(const std::string& screenName) const {
    platform::TwitterRequest request;
    request.method = "POST";
    request.path = "/1.1/friendships/create.json";
    request.parameters = {{"screen_name", screenName}, {"follow", "true"}};
    return request;
}

platform::TwitterRequest QXBOTSCommandTwitterUnfollow::request(
    const std::string& screenName) const {
    platform::TwitterRequest request;
    request.method = "POST";
    request.path = "/1.1/friendships/destroy.json";
    request.parameters = {{"screen_name", screenName}};
    return request;
}

void QXBOTSCommandTwitterFollow::execute() {
    QXBAsynchronousCommand::execute();
    // next captures only this. When access must be asked for, next runs later inside withAccount's
    // callback, which holds the shared self.
    withAccount(true, [this](const platform::TwitterAccount& account) {
        // screenName is checked only after the gate, so a missing account or refused access is
        // reported before a missing parameter.
        auto screenName = stringArgument("screenName");
        if (!screenName) {
            failureResponseWithErrorCode(qxb_error::kBadParameter, "Missing param: screenName");
            return;
        }
        // request is virtual, so Unfollow, which inherits this execute, sends destroy instead of
        // create.
        auto made = request(*screenName);
        made.account = account;
        auto self = shared_from_this();
        // The body of a successful follow or unfollow is ignored, and the answer is null.
        send(std::move(made), [self](const std::string&) { self->successResponse(Value()); });
    });
}

// ---- twitterTweet ------------------------------------------------------------

void QXBOTSCommandTwitterTweet::execute() {
    QXBAsynchronousCommand::execute();
    withAccount(true, [this](const platform::TwitterAccount&) { compose(); });
}

void QXBOTSCommandTwitterTweet::compose() {
    auto screen = QXBUtilities::findDefaultViewController();
    if (!screen) {
        // Having no screen to present from answers as an abort, the same as a cancel.
        abortedResponse();
        return;
    }
    auto composer = std::make_shared<ui::TweetComposeViewController>();
    if (auto body = stringArgument("body"))
        composer->setInitialText(*body);
    // url and imageUrl are each added as links when present and non-empty.
    for (const char* key : {"url", "imageUrl"})
        if (auto link = stringArgument(key); link && !link->empty())
            composer->addURL(*link);
    if (auto encoded = stringArgument("base64Image")) {
        // An image that decodes to no bytes is left out; the command does not fail over it.
        Bytes image = QXBBase64::qxb_dataFromBase64String(*encoded);
        if (!image.empty())
            composer->addImage(std::move(image));
    }
    auto self = shared_from_this();
    // The presenter is held weakly by the stored handler. If it is gone by completion, the answer
    // is sent without a dismiss.
    std::weak_ptr<ui::ViewController> presenter = screen;
    composer->completionHandler = [self, presenter](ui::TweetComposeViewController::Result result) {
        // When a presenter exists, answer runs after the dismissal. A result other than Cancelled
        // goes back as its integer value under "result".
        auto answer = [self, result] {
            if (result == ui::TweetComposeViewController::Result::Cancelled)
                self->abortedResponse();
            else
                self->successResponse(
                    Value(Dictionary{{"result", Value(static_cast<int>(result))}}));
        };
        if (auto from = presenter.lock())
            from->dismissViewController(true, answer);
        else
            answer();
    };
    screen->presentViewController(composer, true);
}

}  // namespace velmo
