#pragma once

// The Twitter API 1.1 calls the reader makes, on the sample backend under
// "/twitter", each signed for the sample account (OAuth 1.0a, HMAC-SHA1):
//
//   consumer   velmo-sample-consumer / velmo-sample-consumer-secret
//   account    velmoreader, token velmo-sample-token / velmo-sample-token-secret
//
//   POST /twitter/1.1/friendships/create.json    screen_name[, follow]
//   POST /twitter/1.1/friendships/destroy.json   screen_name
//   GET  /twitter/1.1/friendships/show.json      source_screen_name, target_screen_name
//   POST /twitter/1.1/favorites/create.json      id
//   POST /twitter/1.1/statuses/retweet/<id>.json
//   GET  /twitter/1.1/statuses/show.json         id
//   POST /twitter/1.1/statuses/update.json       status
//
// Errors are Twitter-shaped, {"errors":[{"message":..,"code":..}]}: no or a
// wrong signature 401 (code 32 / 215), following "cannotfollow" 403 (161),
// an unknown tweet 404 (144), a tweet id that is not digits 400. Switches:
// ratelimit=1 answers every call 429 with two errors ("Rate limit exceeded"
// 88, "Over capacity" 130); clear=1 forgets what arrived and who is
// followed; the shared fault switches. GET /_control/twitter shows
// "arrived" (method, path, parameters, never the Authorization header),
// "following" and "tweets".

#include <deque>
#include <mutex>
#include <set>
#include <string>

#include "Faults.h"
#include "Service.h"

namespace velmo::backend {

class TwitterService : public Service {
  public:
    static constexpr const char* kConsumerKey = "velmo-sample-consumer";
    static constexpr const char* kConsumerSecret = "velmo-sample-consumer-secret";
    static constexpr const char* kUser = "velmoreader";
    static constexpr const char* kToken = "velmo-sample-token";
    static constexpr const char* kTokenSecret = "velmo-sample-token-secret";
    static constexpr std::size_t kMaxArrived = 200;

    explicit TwitterService(const ServiceContext& context) : context_(context) {}

    std::string name() const override { return "twitter"; }
    std::string summary() const override;
    std::vector<SwitchInfo> switches() const override;
    void mount(httplib::Server& server) override;
    std::optional<std::string> applySwitch(const std::string& key,
                                           const std::string& value) override;
    void keepAsInitial() override;
    void reset() override;
    nlohmann::json describe() const override;

  private:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
    Handler guarded(Handler handler);
    // An error text when the request is not signed for the sample account.
    std::optional<std::pair<int, std::string>> checkSignature(
        const httplib::Request& request) const;
    void keep(const httplib::Request& request);

    ServiceContext context_;
    FaultSwitches faults_;
    mutable std::mutex mutex_;
    bool rateLimited_ = false, initialRateLimited_ = false;
    std::deque<nlohmann::json> arrived_;
    std::set<std::string> following_;
    std::deque<std::string> tweets_;
};

}  // namespace velmo::backend
