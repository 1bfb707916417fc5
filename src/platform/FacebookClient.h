#pragma once

// The Facebook client library as the application uses it: the reader's
// login (its access token in the credential store, never in preferences or
// logs), the permissions granted, the login screen and permission dialogs,
// and Graph requests against a configurable address. The platform has no
// built-in share sheet, so posts go through the application's own post
// screen.
//
// The login screen and the permission dialog are alerts the reader answers
// ("Cancel" / "Log In", "Don't Allow" / "OK"); what they grant is the
// account set up on the device (setAccount). The granted permissions are
// kept beside the token, so a stored login reopens with them after a
// restart. One per application context; answers come on a later turn of the
// main loop. Main run loop only.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/Http.h"

namespace velmo::platform {

class CredentialStore;

class FacebookClient : public std::enable_shared_from_this<FacebookClient> {
  public:
    static constexpr const char* kLoginTitle = "Facebook";
    static constexpr const char* kLoginButton = "Log In";
    static constexpr const char* kPermissionTitle = "Facebook Permissions";
    static constexpr const char* kAllowButton = "OK";
    static constexpr const char* kRefuseButton = "Don't Allow";

    // How a login or permission request ended.
    enum class Outcome { Granted, Cancelled, Refused, Failed };

    // The context's client, on the installed platform's credential store.
    static FacebookClient& shared();
    explicit FacebookClient(std::function<CredentialStore&()> credentials);

    // The reader's Facebook account on the device: the login grants its
    // token. An empty token removes it (and closes the login).
    void setAccount(const std::string& userName, const std::string& token);

    bool isOpen() const { return open_; }
    const std::string& userName() const { return userName_; }
    const std::set<std::string>& permissions() const { return permissions_; }
    bool hasPermissions(const std::vector<std::string>& wanted) const;

    using Completion = std::function<void(Outcome outcome)>;
    // Opens the login with the read permissions; without the login screen
    // allowed only a stored login opens (silently).
    void open(const std::vector<std::string>& readPermissions, bool allowLoginUI,
              Completion completion);
    // Asks an open login for more permissions.
    void requestNewPermissions(const std::vector<std::string>& permissions, bool publish,
                               Completion completion);
    void close();

    // Graph: the address (no trailing "/"), "https://graph.facebook.com"
    // unless pointed elsewhere.
    const std::string& graphBase() const { return graphBase_; }
    void setGraphBase(std::string base);
    // Sends method + "<base>/<path>" with the parameters (GET in the query,
    // POST form-encoded) and the login's token; the answer on the main loop.
    // Without an open login it fails with BadURL unsent.
    void graphRequest(const std::string& method, const std::string& path,
                      const std::vector<std::pair<std::string, std::string>>& parameters,
                      std::function<void(const HttpResult&)> completion);
    // A photo upload: multipart POST of the image to "<base>/me/photos".
    void uploadPhoto(const std::string& imageBytes, const std::string& caption,
                     std::function<void(const HttpResult&)> completion);

  private:
    std::optional<std::string> token() const;
    void answerLater(Completion completion, Outcome outcome);
    void grant(const std::vector<std::string>& permissions);

    std::function<CredentialStore&()> credentials_;
    std::string userName_;
    bool open_ = false;
    std::set<std::string> permissions_;
    std::string graphBase_ = "https://graph.facebook.com";
};

}  // namespace velmo::platform
