#pragma once

// The Facebook client library's active login, as the application delegate
// reaches it: open-URL and app-call hand-offs, became-active, close and the
// silent reopening of a stored login, over the platform's Facebook client.
// The client's login needs no URL round trip, so no URL is handled here
// (answers false); what was handed is noted so the entry points can be
// followed. One per application context. Main thread.

#include <string>
#include <vector>

namespace velmo {

class FacebookSession {
  public:
    static FacebookSession& activeSession();

    // A URL the login flow may be waiting for ("fb..." schemes).
    bool handleOpenURL(const std::string& url);
    // Any URL another application sent, with that application's name.
    bool handleAppCall(const std::string& url, const std::string& sourceApplication);
    void handleDidBecomeActive() { ++becameActive_; }
    void close();
    bool isOpen() const;
    // Reopens a stored login without showing a login screen.
    void openStoredLoginSilently();

    // What reached the stand-in (tests and the runner's logs).
    const std::vector<std::string>& handedURLs() const { return handedURLs_; }
    int becameActiveCount() const { return becameActive_; }
    int closeCount() const { return closed_; }
    int reopenAttempts() const { return reopenAttempts_; }

  private:
    std::vector<std::string> handedURLs_;
    int becameActive_ = 0;
    int closed_ = 0;
    int reopenAttempts_ = 0;
};

}  // namespace velmo
