/*
 * Drives each Facebook operation through one path: the entry point sets operation_, keeps the
 * manager alive, asks for permissions and sends a Graph request. answered() sorts the reply into
 * succeed() or fail(), which switch on operation_ to pick the delegate answer and then call end().
 * A share detours through the post screen and an optional photo upload before posting to
 * "me/feed", and each of its endings goes through shareEnded(). Callbacks capture a weak pointer,
 * so they do nothing once the manager is gone.
 */
#include "sharing/FacebookManager.h"

#include "platform/Json.h"
#include "platform/MainThread.h"
#include "platform/PercentEncoding.h"
#include "platform/Platform.h"
#include "sharing/FacebookPostViewController.h"
#include "sharing/SharingHelper.h"
#include "sharing/SharingMetrics.h"

namespace velmo {

namespace {

using Outcome = platform::FacebookClient::Outcome;
using Parameters = std::vector<std::pair<std::string, std::string>>;

platform::FacebookClient& client() {
    return platform::FacebookClient::shared();
}

Dictionary errorDictionary(std::string message, int code) {
    return Dictionary{{"message", Value(std::move(message))}, {"code", Value(code)}};
}

// A permission or login that did not come through.
Dictionary permissionError(Outcome outcome) {
    // Code 5 covers both a cancelled login and a refused permission; only the message tells them
    // apart.
    return errorDictionary(
        outcome == Outcome::Cancelled ? "The login was cancelled" : "Permissions not granted", 5);
}

// Values as a form carries them: strings as they are, anything else as JSON.
Parameters formOf(const Dictionary& values) {
    // Data and null values are left out of the form. For example, {"count": 3, "name": "x"} gives
    // count as the JSON text of 3 and name as x.
    Parameters out;
    for (const auto& [key, value] : values) {
        if (value.isData() || value.isNull())
            continue;
        out.emplace_back(key, value.isString() ? *value.string() : json::write(value));
    }
    return out;
}

std::string textOf(const Value& value) {
    // Feeds the composed error message, so a missing code or subcode shows as "(null)".
    if (value.isNull())
        return "(null)";
    return value.isString() ? *value.string() : json::write(value);
}

}  // namespace

bool FacebookManager::enabled() {
    return SharingHelper::configurationExistsForKey("Facebook");
}

FacebookManager::FacebookManager(std::weak_ptr<ui::ViewController> viewController)
    : viewController_(std::move(viewController)) {}

// Splits each entry on "/" and checks every piece: {"me/likes", "123"} gives "me/likes/123". An
// empty entry or a leading, trailing or doubled slash each yields an empty piece and so no path,
// as does a "." or ".." piece.
std::optional<std::string> FacebookManager::graphPath(const std::vector<std::string>& segments) {
    std::string out;
    for (const auto& whole : segments) {
        // A page's "path" may itself hold several segments ("me/likes").
        std::size_t at = 0;
        // The "<=" makes the piece after the last slash get checked too, even when it is empty.
        while (at <= whole.size()) {
            std::size_t slash = whole.find('/', at);
            if (slash == std::string::npos)
                slash = whole.size();
            std::string segment = whole.substr(at, slash - at);
            if (segment.empty() || segment == ".." || segment == "." ||
                segment.find_first_of("?#") != std::string::npos)
                return std::nullopt;
            if (!out.empty())
                out += '/';
            out += platform::percentEncodeQueryValue(segment);
            at = slash + 1;
        }
    }
    if (out.empty())
        return std::nullopt;
    return out;
}

bool FacebookManager::requestPermissions(const std::vector<std::string>& permissions, bool publish,
                                         std::function<void(Outcome)> handler) {
    auto& facebook = client();
    // An open session either has everything, and true is returned at once without calling the
    // handler, or asks for the missing permissions.
    if (facebook.isOpen()) {
        if (facebook.hasPermissions(permissions))
            return true;
        facebook.requestNewPermissions(permissions, publish, std::move(handler));
        return false;
    }
    // A login asks only for read permissions; publishing ones come after.
    facebook.open(publish ? std::vector<std::string>{"email"} : permissions, true,
                  std::move(handler));
    return false;
}

std::vector<std::string> FacebookManager::requiredPermissions() const {
    // Accepts one name as a string or a list of names. Non-string list items and any other type
    // are skipped, which can leave the list empty.
    const Value& wanted = parameters_.get("requiredPermissions");
    std::vector<std::string> out;
    if (const std::string* one = wanted.string())
        out.push_back(*one);
    else if (const Array* list = wanted.array())
        for (const Value& each : *list)
            if (const std::string* name = each.string())
                out.push_back(*name);
    return out;
}

void FacebookManager::end() {
    // Moves the self reference into a no-op task on the main loop, so the last owner is released
    // on a later turn, not while a member function of this manager is still running.
    auto last = std::move(self_);
    platform::mainLoop().post([last] {});
}

// ---- Share ----

void FacebookManager::share() {
    VELMO_ASSERT_MAIN_THREAD();
    // With no presenting screen the share does nothing and the delegate hears nothing.
    if (!viewController_.lock())
        return;
    keepAlive();
    operation_ = Operation::Share;
    std::weak_ptr<FacebookManager> weak = shared_from_this();
    const bool held =
        requestPermissions({"publish_actions", "publish_stream"}, true, [weak](Outcome outcome) {
            auto self = weak.lock();
            if (!self)
                return;
            // A grant after a login only opened the session. share() then runs again after 0.1 s
            // on the open session, where requestPermissions either asks for the publish
            // permissions or answers true and the post screen shows.
            if (outcome == Outcome::Granted && client().isOpen()) {
                platform::mainLoop().after(0.1, [weak] {
                    if (auto again = weak.lock())
                        again->share();
                });
                return;
            }
            // A refusal is an error, never another prompt.
            self->fail(permissionError(outcome));
        });
    if (held)
        showPostScreen();
}

void FacebookManager::showPostScreen() {
    auto screen = viewController_.lock();
    // With the presenting screen gone, the share ends silently, with no delegate answer and no
    // dismissal callback.
    if (!screen) {
        end();
        return;
    }
    auto post = std::make_shared<FacebookPostViewController>(parameters_);
    std::weak_ptr<FacebookManager> weak = shared_from_this();
    // Close reports an abort. Post stores the typed message in parameters_ before publishing, so
    // the feed post carries the edited text.
    post->completion = [weak](bool posted, const std::string& message) {
        auto self = weak.lock();
        if (!self)
            return;
        if (!posted) {
            self->shareEnded(ShareEnd::Aborted, std::nullopt, {});
            return;
        }
        self->parameters_.set("message", Value(message));
        self->publishStory(std::nullopt);
    };
    screen->presentViewController(post, true);
}

void FacebookManager::publishStory(const std::optional<std::string>& objectId) {
    // From here on, a failure counts as a failed post in the metrics (see fail()).
    posting_ = true;
    if (const Value* photo = parameters_.find("photoToUpload"); photo && photo->isData()) {
        const Bytes bytes = *photo->data();
        // Removed before the upload so that the recursive publishStory call goes on to the feed
        // post instead of uploading again.
        parameters_.remove("photoToUpload");
        std::weak_ptr<FacebookManager> weak = shared_from_this();
        client().uploadPhoto(std::string(bytes.begin(), bytes.end()),
                             parameters_.get("message").stringOr(""),
                             [weak](const platform::HttpResult& result) {
                                 auto self = weak.lock();
                                 if (!self)
                                     return;
                                 // A failed upload, or an answer without a string "id", leaves id
                                 // empty, and the story is then posted without the photo.
                                 std::optional<std::string> id;
                                 if (result.ok() && result.response->status == 200) {
                                     if (auto body = json::parse(result.response->body))
                                         if (const std::string* text = (*body)["id"].string())
                                             id = *text;
                                 }
                                 self->publishStory(id);
                             });
        return;
    }
    // With an uploaded photo the post attaches it in place of "picture" and folds the link into
    // the message: message "Hi" and link L become "Hi ( L )", and an empty message becomes L
    // alone. The "link" field is dropped either way.
    if (objectId) {
        parameters_.set("object_attachment", Value(*objectId));
        parameters_.remove("picture");
        const std::string message = parameters_.get("message").stringOr("");
        const std::string link = parameters_.get("link").stringOr("");
        if (!message.empty())
            parameters_.set("message", Value(message + " ( " + link + " )"));
        else if (!link.empty())
            parameters_.set("message", Value(link));
        parameters_.remove("link");
    }
    send("POST", std::string("me/feed"), formOf(parameters_));
}

void FacebookManager::shareEnded(ShareEnd how, const std::optional<std::string>& postId,
                                 const Dictionary& error) {
    // Dismisses any screen presented over the presenting one, such as the post screen.
    if (auto screen = viewController_.lock(); screen && screen->presentedViewController())
        screen->dismissViewController(true);
    if (auto delegate = delegate_.lock()) {
        switch (how) {
            case ShareEnd::Finished:
                delegate->shareDidFinish(postId);
                break;
            case ShareEnd::Failed:
                delegate->shareDidFail(error);
                break;
            case ShareEnd::Aborted:
                delegate->shareAborted();
                break;
        }
    }
    // Moved out so the dismissal callback runs at most once.
    if (auto dismiss = std::move(dismissSharing_))
        dismiss();
    end();
}

// ---- Graph operations ----

void FacebookManager::requestDataWithGraphPath() {
    // operation_ is set before the check. With no screen, the delegate hears requestDataFailure
    // with no error, and the manager is not kept alive.
    operation_ = Operation::DataRequest;
    if (!viewController_.lock()) {
        if (auto delegate = delegate_.lock())
            delegate->requestDataFailure(std::nullopt);
        return;
    }
    keepAlive();
    // An empty or missing "path" or "object" gives no path, and send() then fails with code 1.
    auto path =
        graphPath({parameters_.get("path").stringOr(""), parameters_.get("object").stringOr("")});
    Parameters query{{"limit", parameters_.get("limit").stringOr("25")},
                     {"offset", parameters_.get("offset").stringOr("0")}};
    sendWithPermissions("GET", path, query, false);
}

void FacebookManager::publishActionWithGraphPath() {
    operation_ = Operation::PublishAction;
    if (!viewController_.lock())
        return;
    keepAlive();
    auto path =
        graphPath({parameters_.get("path").stringOr(""), parameters_.get("action").stringOr("")});
    Parameters form;
    if (const Dictionary* params = parameters_.get("actionParams").dictionary())
        form = formOf(*params);
    sendWithPermissions("POST", path, form, true);
}

void FacebookManager::hasUserLikedAnUrl(const std::string& objectId) {
    operation_ = Operation::LikeCheck;
    if (!viewController_.lock())
        return;
    keepAlive();
    likedObject_ = objectId;
    parameters_.set("facebookId", Value(objectId));
    // Asks "me/likes/<id>"; succeed() reads the "data" list to decide whether the object is liked.
    auto path = graphPath({"me", "likes", objectId});
    sendWithPermissions("GET", path, {}, false);
}

void FacebookManager::sendWithPermissions(
    const std::string& method, const std::optional<std::string>& path,
    std::vector<std::pair<std::string, std::string>> parameters, bool publish) {
    std::weak_ptr<FacebookManager> weak = shared_from_this();
    // The request is built once and runs either at once or from the permission handler.
    auto go = [weak, method, path, parameters = std::move(parameters)] {
        if (auto self = weak.lock())
            self->send(method, path, parameters);
    };
    if (requestPermissions(requiredPermissions(), publish, [weak, go](Outcome outcome) {
            auto self = weak.lock();
            if (!self)
                return;
            if (outcome == Outcome::Granted)
                go();
            else
                self->fail(permissionError(outcome));
        }))
        go();
}

void FacebookManager::send(const std::string& method, const std::optional<std::string>& path,
                           Parameters parameters) {
    // A path that graphPath refused fails with code 1, so the request is never sent.
    if (!path) {
        fail(errorDictionary("Not a Graph path", 1));
        return;
    }
    std::weak_ptr<FacebookManager> weak = shared_from_this();
    client().graphRequest(method, *path, parameters, [weak](const platform::HttpResult& result) {
        if (auto self = weak.lock())
            self->answered(result);
    });
}

void FacebookManager::answered(const platform::HttpResult& result) {
    // A transport failure has no response and counts as status 0.
    const int status = result.ok() ? result.response->status : 0;
    std::optional<Value> body;
    if (result.ok())
        body = json::parse(result.response->body);
    // Any 2xx status is a success; a body that is not JSON gives an empty Value.
    if (result.ok() && status >= 200 && status < 300) {
        succeed(body.value_or(Value()));
        return;
    }
    const std::string reason =
        result.ok()
            ? "The Graph request failed with status " + std::to_string(status)
            : (result.error->description.empty() ? "Unknown error" : result.error->description);
    // Without an "error" dictionary the failure is code 8 with http_code; for example, status 404
    // gives "The Graph request failed with status 404".
    const Dictionary* error = body ? (*body)["error"].dictionary() : nullptr;
    if (!error) {
        auto out = errorDictionary(reason, 8);
        out.set("http_code", Value(status));
        fail(out);
        return;
    }
    if ((*error)["code"].intValue() == 3501) {
        // The object exists already: what was asked for holds.
        succeed(body.value_or(Value()));
        return;
    }
    // Facebook's own error becomes code 8 plus http_code, with its code, subcode and message in
    // one string. For example, code 10 with no subcode reads "FacebookErrorCode: 10,
    // FacebookErrorSubCode: (null), Message: ...".
    auto out = errorDictionary("FacebookErrorCode: " + textOf((*error)["code"]) +
                                   ", FacebookErrorSubCode: " + textOf((*error)["error_subcode"]) +
                                   ", Message: " + textOf((*error)["message"]),
                               8);
    out.set("http_code", Value(status));
    fail(out);
}

void FacebookManager::succeed(const Value& result) {
    auto delegate = delegate_.lock();
    std::optional<std::string> id;
    // A string "id" in the answer, such as the one for a created post, is passed on to the share
    // and action answers.
    if (const std::string* text = result["id"].string())
        id = *text;
    switch (operation_) {
        case Operation::Share:
            sharingmetrics::record(metricsBasePath_ + "/Facebook/Post/Succeed");
            // shareEnded calls end() itself, hence the return.
            shareEnded(ShareEnd::Finished, id, {});
            return;
        case Operation::PublishAction:
            if (delegate)
                delegate->publishActionSuccess(id);
            break;
        case Operation::LikeCheck: {
            const Array* data = result["data"].array();
            // 3501 answers carry no list: the like is there already.
            const bool liked = (data && !data->empty()) || result["error"].dictionary();
            if (delegate)
                delegate->hasUserLikedAnUrlSuccess(liked);
            break;
        }
        case Operation::DataRequest:
            if (delegate)
                delegate->requestDataSuccess(result);
            break;
        case Operation::None:
            break;
    }
    end();
}

void FacebookManager::fail(const Dictionary& error) {
    auto delegate = delegate_.lock();
    switch (operation_) {
        case Operation::Share:
            // The fail metric is recorded only once publishStory has started, not for a refused
            // permission or a failed login.
            if (posting_)
                sharingmetrics::record(metricsBasePath_ + "/Facebook/Post/Fail");
            shareEnded(ShareEnd::Failed, std::nullopt, error);
            return;
        case Operation::PublishAction:
            if (delegate)
                delegate->publishActionFailure(error);
            break;
        case Operation::LikeCheck:
            if (delegate)
                delegate->hasUserLikedAnUrlFailure(error);
            break;
        case Operation::DataRequest:
            if (delegate)
                delegate->requestDataFailure(error);
            break;
        case Operation::None:
            break;
    }
    end();
}

}  // namespace velmo
