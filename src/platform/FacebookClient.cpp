/*
 * Keeps a login state on top of the credential store, which holds the token and a "name|perm perm
 * " permissions record, while the open flag lives only in memory. open and requestNewPermissions
 * show alerts whose dismissal grants permissions and rewrites that record, and every outcome
 * reaches the caller through answerLater on a later main-loop turn. graphRequest and uploadPhoto
 * need an open login and a token, then put the token in an Authorization header and hand the
 * request to the context's HTTP client.
 */
#include "platform/FacebookClient.h"

#include <memory>

#include "platform/AppContext.h"
#include "platform/CredentialStore.h"
#include "platform/PercentEncoding.h"
#include "platform/Platform.h"
#include "platform/ui/Alert.h"

namespace velmo::platform {

namespace {

// Store entry names; setAccount clears the permissions entry and grant rewrites it.
constexpr const char* kTokenName = "facebook/access-token";
constexpr const char* kPermissionsName = "facebook/permissions";

// Joins each percent-encoded name=value pair with '&'; an empty list gives the empty string, which
// graphRequest treats as no query.
std::string formEncoded(const std::vector<std::pair<std::string, std::string>>& parameters) {
    std::string out;
    for (const auto& [name, value] : parameters) {
        if (!out.empty())
            out += '&';
        out += percentEncodeQueryValue(name) + "=" + percentEncodeQueryValue(value);
    }
    return out;
}

std::string joinedList(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& name : names)
        out += (out.empty() ? "" : ", ") + name;
    return out;
}

}  // namespace

FacebookClient& FacebookClient::shared() {
    // Built once per context; the lambda looks the store up through current() at each use instead
    // of holding a reference.
    return AppContext::current().get<FacebookClient>([] {
        return std::make_unique<FacebookClient>(
            []() -> CredentialStore& { return current().credentials(); });
    });
}

FacebookClient::FacebookClient(std::function<CredentialStore&()> credentials)
    : credentials_(std::move(credentials)) {
    // "name|perm perm ..." as the last login left it.
    if (auto kept = credentials_().secret(kPermissionsName)) {
        // "Ann|email publish " gives the name "Ann" and the set {email, publish}; the trailing
        // space leaves an empty piece that the space > at test skips. Without a bar the whole
        // record becomes the name.
        const auto bar = kept->find('|');
        userName_ = kept->substr(0, bar);
        std::string rest = bar == std::string::npos ? "" : kept->substr(bar + 1);
        for (std::size_t at = 0; at < rest.size();) {
            std::size_t space = rest.find(' ', at);
            if (space == std::string::npos)
                space = rest.size();
            if (space > at)
                permissions_.insert(rest.substr(at, space - at));
            at = space + 1;
        }
    }
}

void FacebookClient::grant(const std::vector<std::string>& permissions) {
    // The set drops duplicates; the whole record is rewritten, names in sorted order each followed
    // by a space, the form the constructor parses.
    permissions_.insert(permissions.begin(), permissions.end());
    std::string kept = userName_ + "|";
    for (const auto& name : permissions_)
        kept += name + " ";
    credentials_().setSecret(kPermissionsName, kept);
}

void FacebookClient::setAccount(const std::string& userName, const std::string& token) {
    // An empty token signs out and drops the name; either way the permissions record is cleared,
    // so a new account starts with none granted.
    userName_ = token.empty() ? "" : userName;
    credentials_().setSecret(kTokenName, token);
    permissions_.clear();
    credentials_().setSecret(kPermissionsName, "");
    if (token.empty())
        close();
}

std::optional<std::string> FacebookClient::token() const {
    return credentials_().secret(kTokenName);
}

bool FacebookClient::hasPermissions(const std::vector<std::string>& wanted) const {
    for (const auto& name : wanted) {
        if (!permissions_.count(name))
            return false;
    }
    return true;
}

void FacebookClient::answerLater(Completion completion, Outcome outcome) {
    // Posting defers even answers known at once, so a completion never runs inside the call that
    // asked; an empty completion is skipped.
    mainLoop().post([completion = std::move(completion), outcome] {
        if (completion)
            completion(outcome);
    });
}

void FacebookClient::open(const std::vector<std::string>& readPermissions, bool allowLoginUI,
                          Completion completion) {
    // Without a stored token nothing opens, with or without the login screen.
    if (!token()) {
        answerLater(std::move(completion), Outcome::Failed);
        return;
    }
    if (open_ && hasPermissions(readPermissions)) {
        answerLater(std::move(completion), Outcome::Granted);
        return;
    }
    // A silent open succeeds when any permission is on record, whichever ones readPermissions
    // names.
    if (!allowLoginUI) {
        // A stored login reopens with what it was granted before.
        open_ = !permissions_.empty();
        answerLater(std::move(completion), open_ ? Outcome::Granted : Outcome::Failed);
        return;
    }
    auto login = std::make_shared<ui::Alert>(
        kLoginTitle, "Log in as " + userName_ + " and allow: " + joinedList(readPermissions),
        std::vector<std::string>{"Cancel", kLoginButton});
    login->cancelButtonIndex = 0;
    // Only a weak reference is held, so if the client is gone when the reader answers, nothing
    // happens and the completion never runs. Index 1 is "Log In"; any other index answers
    // Cancelled.
    login->onDismiss = [weak = weak_from_this(), readPermissions, completion](int index) {
        auto self = weak.lock();
        if (!self)
            return;
        if (index != 1) {
            self->answerLater(completion, Outcome::Cancelled);
            return;
        }
        self->open_ = true;
        self->grant(readPermissions);
        self->answerLater(completion, Outcome::Granted);
    };
    login->show();
}

void FacebookClient::requestNewPermissions(const std::vector<std::string>& permissions,
                                           bool publish, Completion completion) {
    if (!open_) {
        answerLater(std::move(completion), Outcome::Failed);
        return;
    }
    auto dialog = std::make_shared<ui::Alert>(
        kPermissionTitle,
        std::string(publish ? "Allow posting for your friends: " : "Allow reading: ") +
            joinedList(permissions),
        std::vector<std::string>{kRefuseButton, kAllowButton});
    dialog->cancelButtonIndex = 0;
    // Button 1 grants and stores the permissions; any other index answers Refused, and open_ is
    // left as it was.
    dialog->onDismiss = [weak = weak_from_this(), permissions, completion](int index) {
        auto self = weak.lock();
        if (!self)
            return;
        if (index != 1) {
            self->answerLater(completion, Outcome::Refused);
            return;
        }
        self->grant(permissions);
        self->answerLater(completion, Outcome::Granted);
    };
    dialog->show();
}

void FacebookClient::close() {
    open_ = false;
}

void FacebookClient::setGraphBase(std::string base) {
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    graphBase_ = std::move(base);
}

void FacebookClient::graphRequest(
    const std::string& method, const std::string& path,
    const std::vector<std::pair<std::string, std::string>>& parameters,
    std::function<void(const HttpResult&)> completion) {
    auto accessToken = token();
    // Fails without sending, still through the main loop, so the completion comes later just as a
    // real response would.
    if (!open_ || !accessToken) {
        HttpResult failed;
        failed.error = HttpError{HttpError::BadURL, "The Facebook login is not open"};
        mainLoop().post([completion, failed] { completion(failed); });
        return;
    }
    HttpRequest request;
    request.method = method;
    request.url = graphBase_ + "/" + path;
    // The token travels in a header, so it never shows in a logged address.
    request.headers.emplace_back("Authorization", "OAuth " + *accessToken);
    // GET puts the parameters in the query; any other method sends the same encoding as the body.
    const std::string encoded = formEncoded(parameters);
    if (method == "GET") {
        if (!encoded.empty())
            request.url += "?" + encoded;
    } else {
        request.body = encoded;
        request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    }
    request.timeoutSeconds = 30;
    HttpCallbacks callbacks;
    callbacks.onComplete = std::move(completion);
    current().http().start(std::move(request), std::move(callbacks));
}

void FacebookClient::uploadPhoto(const std::string& imageBytes, const std::string& caption,
                                 std::function<void(const HttpResult&)> completion) {
    auto accessToken = token();
    if (!open_ || !accessToken) {
        HttpResult failed;
        failed.error = HttpError{HttpError::BadURL, "The Facebook login is not open"};
        mainLoop().post([completion, failed] { completion(failed); });
        return;
    }
    // Two parts, the caption as "message" and the image as "source", each opened by the boundary,
    // with "--" after the last.
    const std::string boundary = "velmo-photo-boundary-7f3a9c";
    HttpRequest request;
    request.method = "POST";
    request.url = graphBase_ + "/me/photos";
    request.headers.emplace_back("Authorization", "OAuth " + *accessToken);
    request.headers.emplace_back("Content-Type", "multipart/form-data; boundary=" + boundary);
    request.body = "--" + boundary +
                   "\r\nContent-Disposition: form-data; name=\"message\"\r\n\r\n" + caption +
                   "\r\n--" + boundary +
                   "\r\nContent-Disposition: form-data; name=\"source\"; filename=\"photo.jpg\""
                   "\r\nContent-Type: image/jpeg\r\n\r\n" +
                   imageBytes + "\r\n--" + boundary + "--\r\n";
    request.timeoutSeconds = 60;
    HttpCallbacks callbacks;
    callbacks.onComplete = std::move(completion);
    current().http().start(std::move(request), std::move(callbacks));
}

}  // namespace velmo::platform
