#pragma once

// Follows an ad's click address through its redirects, one hop at a time,
// to the address the click really means. Each hop's address gets the
// replacement parameters applied ("__FROMAPP__" → the bundle identifier);
// a hop to "zzbrandblast" is fetched as "http" and the scheme is put back on
// the answer; a hop to another "zz" scheme or to the store's web host ends
// the chain (that address is the answer). Only http and https are fetched;
// an HTTP status above 399 at the end, a transport error or too many hops
// fail. Both "User-Agent" and "User_Agent" carry the web view's agent.
// Main run loop only; the delegate hears exactly one answer per follow.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Http.h"

namespace velmo {

class QXBURLFollower;

class QXBURLFollowerDelegate {
  public:
    virtual ~QXBURLFollowerDelegate() = default;
    virtual void urlFollowerDidFinishWithUrl(QXBURLFollower& follower, const std::string& url) = 0;
    virtual void urlFollowerDidFailWithError(QXBURLFollower& follower,
                                             const std::string& error) = 0;
};

class QXBURLFollower : public std::enable_shared_from_this<QXBURLFollower> {
  public:
    static constexpr int kMaxHops = 10;

    static std::shared_ptr<QXBURLFollower> follower();
    ~QXBURLFollower();

    // The address reached so far.
    std::string url;
    std::map<std::string, std::string> replacementParameters;
    std::weak_ptr<QXBURLFollowerDelegate> delegate;

    void followUrl(const std::string& address);
    void addReplacedScheme(std::string scheme) { replacedSchemes_.push_back(std::move(scheme)); }
    const std::vector<std::string>& replacedSchemes() const { return replacedSchemes_; }
    // Stops following; the delegate hears nothing more.
    void cancel();
    // The platform web view's agent, once known ("" before).
    static std::string webViewUserAgent();

    // Whether the host is the store's web host (its name ends with the
    // store's web domain).
    static bool isAppStoreHost(std::string_view host);
    static bool isAppStoreURL(std::string_view url);

  private:
    QXBURLFollower() = default;
    void fetch(const std::string& address);
    void arrived(const platform::HttpResult& result);
    // A hop's address: replacements applied; answers whether to go on.
    bool takeHop(std::string address);
    void finish();
    void failWith(const std::string& error);

    std::vector<std::string> replacedSchemes_;
    std::shared_ptr<platform::HttpTask> task_;
    std::string userAgent_;
    int hops_ = 0;
    bool done_ = false;
};

// The store's web domain, compared with the end of a host name.
inline constexpr std::string_view kAppStoreWebDomain = "store.velmo.example";

// The address with its leading scheme (only) replaced.
std::string replacingScheme(std::string_view url, std::string_view scheme);

}  // namespace velmo
