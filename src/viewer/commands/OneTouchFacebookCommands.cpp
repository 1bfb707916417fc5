/*
 * Implements the page's Facebook commands as asynchronous commands that validate their arguments,
 * check the shared client session where needed and hand the work to a FacebookManager. Each
 * command creates its manager through makeManager, which makes the command the manager's delegate;
 * the manager then answers through the delegate methods, each turning one outcome into a success,
 * failure or aborted response. The read-permission command instead talks to the shared client
 * directly and answers from its reported outcome. Every execute first calls
 * QXBAsynchronousCommand::execute.
 */
#include "viewer/commands/OneTouchFacebookCommands.h"

#include <algorithm>
#include <utility>

#include "bridge/QXBUtilities.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace velmo {

namespace {

using Outcome = platform::FacebookClient::Outcome;

// One accessor for the shared client, so every command and the permission callback consult the
// same session.
platform::FacebookClient& facebookClientOfCommands() {
    return platform::FacebookClient::shared();
}

// Converts a permission list back into an Array value for the manager's parameters.
Array arrayOfStrings(const std::vector<std::string>& texts) {
    Array out;
    for (const auto& text : texts)
        out.emplace_back(text);
    return out;
}

const char* outcomeName(Outcome outcome) {
    switch (outcome) {
        case Outcome::Granted:
            return "granted";
        case Outcome::Cancelled:
            return "cancelled";
        case Outcome::Refused:
            return "refused";
        case Outcome::Failed:
            return "failed";
    }
    // Reached only for a value outside the four listed cases; the log text then reads unknown.
    return "unknown";
}

}  // namespace

// ---- The manager's answers ---------------------------------------------------

void OTSCommandFacebookBase::shareDidFinish(const std::optional<std::string>& postId) {
    // A share with no post id still succeeds, with facebookId null rather than absent.
    successResponse(Value(Dictionary{{"facebookId", postId ? Value(*postId) : Value()}}));
}

void OTSCommandFacebookBase::shareDidFail(const Dictionary& error) {
    failureResponse(Value(error));
}

void OTSCommandFacebookBase::shareAborted() {
    abortedResponse();
}

void OTSCommandFacebookBase::requestDataSuccess(const Value& result) {
    // Graph results are passed on as they are, safe-encoded, unlike the other answers here.
    successResponse(result, QXBURLEncoding::Encoded);
}

void OTSCommandFacebookBase::requestDataFailure(const std::optional<Dictionary>& error) {
    // Without an error dictionary the failure falls back to the general error code.
    if (error)
        failureResponse(Value(*error));
    else
        failureResponseWithErrorCode(qxb_error::kGeneral);
}

void OTSCommandFacebookBase::publishActionSuccess(const std::optional<std::string>& objectId) {
    // A missing object id answers null rather than a dictionary with a null facebookId, unlike
    // shareDidFinish.
    successResponse(objectId ? Value(Dictionary{{"facebookId", Value(*objectId)}}) : Value());
}

void OTSCommandFacebookBase::publishActionFailure(const Dictionary& error) {
    failureResponse(Value(error));
}

void OTSCommandFacebookBase::hasUserLikedAnUrlSuccess(bool liked) {
    successResponse(Value(Dictionary{{"doesUserLike", Value(liked)}}));
}

void OTSCommandFacebookBase::hasUserLikedAnUrlFailure(const Dictionary& error) {
    failureResponse(Value(error));
}

// ---- What the commands share -------------------------------------------------

std::shared_ptr<FacebookManager> OTSCommandFacebookBase::makeManager(Dictionary parameters) {
    // Each call replaces manager_, so the command keeps only its latest manager. The delegate
    // below is an aliasing shared_ptr: it shares the command's ownership while pointing at its
    // FacebookManagerDelegate part, and shared_from_this requires the command to be owned by a
    // shared_ptr already.
    manager_ = std::make_shared<FacebookManager>(viewController());
    manager_->setParameters(std::move(parameters));
    // The registry keeps the command alive until it answers; the manager
    // only points back.
    std::shared_ptr<FacebookManagerDelegate> delegate(shared_from_this(), this);
    manager_->setFacebookDelegate(delegate);
    return manager_;
}

std::optional<std::vector<std::string>> OTSCommandFacebookBase::requiredPermissions() {
    const Value& given = argument("requiredPermissions");
    // Absent or null fails with bad parameter; the caller must stop when nullopt is returned,
    // since the failure has already been sent.
    if (given.isNull()) {
        failureResponseWithErrorCode(qxb_error::kBadParameter,
                                     "Missing param: requiredPermissions");
        return std::nullopt;
    }
    std::vector<std::string> out;
    // A single string becomes a one-element list, e.g. "email" gives {"email"}; array entries are
    // turned to text with stringValue, whatever their type.
    if (const std::string* one = given.string()) {
        out.push_back(*one);
        return out;
    }
    if (const Array* list = given.array()) {
        for (const Value& each : *list)
            out.push_back(each.stringValue());
        return out;
    }
    failureResponseWithErrorCode(qxb_error::kBadParameter,
                                 "Param: requiredPermissions was not a string or array");
    return std::nullopt;
}

bool OTSCommandFacebookBase::checkSession(const std::vector<std::string>& permissions) {
    auto& client = facebookClientOfCommands();
    // A closed session and missing permissions both report the not-logged-in code, with different
    // messages.
    if (!client.isOpen()) {
        failureResponseWithErrorCode(qxb_error::kFacebookNotLoggedIn, "User is not logged in");
        return false;
    }
    if (!client.hasPermissions(permissions)) {
        failureResponseWithErrorCode(qxb_error::kFacebookNotLoggedIn,
                                     "User is logged in, but lacks needed permissions");
        return false;
    }
    return true;
}

void OTSCommandFacebookBase::publishOnObject(const std::string& objectId, const char* edge,
                                             Dictionary actionParams) {
    // Writes to objects all require publish_stream; the edge becomes the action, e.g. "comments"
    // or "likes".
    makeManager(Dictionary{{"path", Value(objectId)},
                           {"action", Value(edge)},
                           {"actionParams", Value(std::move(actionParams))},
                           {"requiredPermissions", Value(Array{Value("publish_stream")})}})
        ->publishActionWithGraphPath();
}

// ---- Share -------------------------------------------------------------------

Dictionary OTSCommandFacebookShare::shareParameters(const QXBCommand& command) {
    // Each argument is read once as optional text; absent ones are left out of the parameters
    // entirely.
    auto text = [&command](const char* key) { return command.stringArgument(key); };
    const auto status = text("status"), url = text("url"), imageUrl = text("imageUrl"),
               title = text("title"), description = text("description"), group = text("group");
    Dictionary parameters;
    auto put = [&parameters](const char* key, const std::optional<std::string>& value) {
        if (value)
            parameters.set(key, Value(*value));
    };
    put("message", status);
    // Title and group stand in for each other: name prefers title and caption prefers group, so
    // title "A" with group "B" gives name "A" and caption "B", while group "B" alone gives "B" for
    // both.
    put("name", title ? title : group);
    put("description", description);
    put("link", url);
    put("picture", imageUrl);
    if (auto encoded = text("base64Image")) {
        Bytes image = QXBBase64::qxb_dataFromBase64String(*encoded);
        // An image that decodes to no bytes is dropped rather than sent empty.
        if (!image.empty())
            parameters.set("photoToUpload", Value(std::move(image)));
    }
    put("caption", group ? group : title);
    return parameters;
}

void OTSCommandFacebookShare::execute() {
    QXBAsynchronousCommand::execute();
    // Without a view controller the share is answered as aborted and no manager is made.
    if (!viewController()) {
        abortedResponse();
        return;
    }
    makeManager(shareParameters(*this))->share();
}

// ---- Graph reads -------------------------------------------------------------

void OTSCommandFacebookRequestData::execute() {
    QXBAsynchronousCommand::execute();
    // Permissions are checked before path and verb, so a request missing all three reports only
    // the permissions error.
    auto permissions = requiredPermissions();
    if (!permissions)
        return;
    auto path = stringArgument("path");
    auto verb = stringArgument("verb");
    if (!path || !verb) {
        // The message names each missing argument, e.g. with only verb missing it reads "Missing
        // Parameters: verb ".
        failureResponseWithErrorCode(
            qxb_error::kBadParameter,
            std::string("Missing Parameters: ") + (path ? "" : "path ") + (verb ? "" : "verb "));
        return;
    }
    // The session is checked against the requested permissions only after the arguments pass.
    if (!checkSession(*permissions))
        return;
    makeManager(Dictionary{{"path", Value(*path)},
                           {"object", Value(*verb)},
                           {"requiredPermissions", Value(arrayOfStrings(*permissions))}})
        ->requestDataWithGraphPath();
}

void OTSCommandFacebookRequestComments::execute() {
    QXBAsynchronousCommand::execute();
    auto id = stringArgument("facebookId");
    if (!id) {
        // A missing id fails with a general error rather than a bad-parameter one.
        failureResponse(Value(
            Dictionary{{"message", Value("Unknown error")}, {"code", Value(qxb_error::kGeneral)}}));
        return;
    }
    // Comments are read only when read_stream is granted, whatever the page asks for.
    if (!checkSession({"read_stream"}))
        return;
    makeManager(Dictionary{{"path", Value(*id)}, {"object", Value(object())}})
        ->requestDataWithGraphPath();
}

// ---- Graph actions -----------------------------------------------------------

void OTSCommandFacebookPublishAction::execute() {
    QXBAsynchronousCommand::execute();
    auto permissions = requiredPermissions();
    if (!permissions)
        return;
    auto path = stringArgument("path");
    auto verb = stringArgument("verb");
    auto actionParams = stringArgument("actionParams");
    if (!path || !verb || !actionParams) {
        failureResponseWithErrorCode(qxb_error::kBadParameter,
                                     std::string("Missing Parameters: ") + (path ? "" : "path ") +
                                         (verb ? "" : "verb ") +
                                         (actionParams ? "" : "actionParams"));
        return;
    }
    // actionParams arrives as JSON text; unparsable text and JSON that is not an object fail with
    // different codes.
    auto parsed = json::parse(*actionParams);
    if (!parsed) {
        failureResponse(Value(Dictionary{{"message", Value("The data is not valid JSON.")},
                                         {"code", Value(qxb_error::kGeneral)}}));
        return;
    }
    if (!parsed->isDictionary()) {
        failureResponseWithErrorCode(qxb_error::kBadParameter,
                                     "Param: actionParams was not a dictionary");
        return;
    }
    makeManager(Dictionary{{"path", Value(*path)},
                           {"action", Value(*verb)},
                           {"actionParams", *parsed},
                           {"requiredPermissions", Value(arrayOfStrings(*permissions))}})
        ->publishActionWithGraphPath();
}

void OTSCommandFacebookCreateComment::execute() {
    QXBAsynchronousCommand::execute();
    auto id = stringArgument("facebookId");
    auto message = stringArgument("message");
    if (!id || !message) {
        // Each missing name ends in a comma and pop_back removes the last one, e.g. with only
        // message missing the failure reads "Missing message param(s)".
        std::string missing = std::string(id ? "" : "path,") + (message ? "" : "message,");
        missing.pop_back();
        failureResponseWithErrorCode(qxb_error::kBadParameter, "Missing " + missing + " param(s)");
        return;
    }
    publishOnObject(*id, "comments", Dictionary{{"message", Value(*message)}});
}

void OTSCommandFacebookCreateInternalLike::execute() {
    QXBAsynchronousCommand::execute();
    auto id = stringArgument("facebookId");
    if (!id) {
        failureResponseWithErrorCode(qxb_error::kBadParameter, "Missing Param: facebookId");
        return;
    }
    publishOnObject(*id, "likes", Dictionary{});
}

void OTSCommandFacebookHasUserLiked::execute() {
    QXBAsynchronousCommand::execute();
    auto id = stringArgument("facebookId");
    if (!id) {
        failureResponseWithErrorCode(qxb_error::kBadParameter, "Missing facebookId param");
        return;
    }
    // There is no session check here; the manager is made with empty parameters and given the id
    // directly.
    makeManager(Dictionary{})->hasUserLikedAnUrl(*id);
}

// ---- Read permissions --------------------------------------------------------

void OTSCommandFacebookRequestReadPermissions::execute() {
    QXBAsynchronousCommand::execute();
    auto permissions = requiredPermissions();
    if (!permissions)
        return;
    auto& client = facebookClientOfCommands();
    // The callback holds a strong pointer, keeping the command alive until the client reports.
    auto self =
        std::static_pointer_cast<OTSCommandFacebookRequestReadPermissions>(shared_from_this());
    auto report = [self](Outcome outcome) { self->reported(outcome); };
    if (client.isOpen()) {
        std::vector<std::string> missing;
        // Permissions are checked one by one so that only those not yet granted are requested; if
        // none are missing the command succeeds at once.
        for (const auto& wanted : *permissions)
            if (!client.hasPermissions({wanted}))
                missing.push_back(wanted);
        if (missing.empty()) {
            successResponse(Value());
            return;
        }
        client.requestNewPermissions(missing, false, report);
        return;
    }
    // With no open session a login is opened, and email is added to the requested list unless it
    // is already there.
    if (std::find(permissions->begin(), permissions->end(), "email") == permissions->end())
        permissions->push_back("email");
    client.open(*permissions, true, report);
}

void OTSCommandFacebookRequestReadPermissions::reported(Outcome outcome) {
    auto& client = facebookClientOfCommands();
    platform::log(platform::LogLevel::Info, "facebook",
                  std::string("session: ") + (client.isOpen() ? "open" : "closed") +
                      ", status: " + outcomeName(outcome));
    // Each outcome sends one answer: cancelled as aborted, refused as account access refused, and
    // failed as a fixed general error.
    switch (outcome) {
        case Outcome::Cancelled:
            failureResponseWithErrorCode(qxb_error::kAborted, "User Canceled permission request");
            return;
        case Outcome::Refused:
            failureResponseWithErrorCode(qxb_error::kAccountAccessRefused,
                                         "Permissions not granted");
            return;
        case Outcome::Failed:
            failureResponse(Value(Dictionary{
                {"message", Value("FacebookErrorCode: 1, Message: No Facebook login is available")},
                {"code", Value(qxb_error::kGeneral)}}));
            return;
        case Outcome::Granted:
            if (client.isOpen())
                successResponse(Value());
            else
                // The login closed while the library reported success.
                failureResponseWithErrorCode(qxb_error::kTwitterNotLoggedIn,
                                             "User is not logged in");
            return;
    }
}

}  // namespace velmo
