#pragma once

// The cookies pages keep, shared by every web view of the process (the
// metrics page counts a visit with two of them). The headless platform keeps
// them in memory; the desktop backend binds the web engine's own store
// (GtkCookieStore: this store is its copy, kept up to date as pages change
// cookies). Thread-safe.

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::platform {

struct Cookie {
    std::string name;
    std::string value;
    std::string domain;
    std::string path = "/";
    bool operator==(const Cookie&) const = default;
};

class CookieStore {
  public:
    virtual ~CookieStore() = default;

    // Adds the cookie, replacing one with the same name, domain and path.
    virtual void setCookie(const Cookie& cookie);
    virtual std::vector<Cookie> cookies() const;
    // Deletes every cookie with that name, whatever its domain; answers how
    // many went.
    virtual std::size_t deleteCookiesNamed(std::string_view name);

  protected:
    // Replaces every cookie held (a backend's copy of its engine's store).
    void replaceCookies(std::vector<Cookie> cookies);

  private:
    mutable std::mutex mutex_;
    std::vector<Cookie> cookies_;
};

}  // namespace velmo::platform
