#pragma once

// The push service: its device-token API, as the reader registers with it,
// and a push channel, as a platform's push service would deliver.
//
//   PUT  /push/api/device_tokens/<TOKEN>/   registers the token: Basic
//        authentication must carry the configured application key and
//        secret (401 otherwise), the body must be JSON (400 otherwise);
//        201 the first time, 200 after. The body is recorded.
//   GET  /push/registrations.json           what was registered (never the
//        credentials)
//   POST /push/send?alert=TEXT[&token=HEX]  queues a breaking-news push
//        ({"aps":{"alert":TEXT}}, or the JSON body as the payload) for one
//        token or every registered one
//   GET  /push/channel?token=HEX&after=N[&wait=S]  the channel a desktop
//        reader listens on: answers the token's pushes newer than N, waiting
//        up to S seconds (default 25, at most 60) for one to come.
//
// The fault switches act on the device-token API only.

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Faults.h"
#include "Service.h"

namespace velmo::backend {

class PushService : public Service {
  public:
    static constexpr const char* kTokensPrefix = "/push/api/device_tokens/";
    static constexpr const char* kRegistrationsPath = "/push/registrations.json";
    static constexpr const char* kSendPath = "/push/send";
    static constexpr const char* kChannelPath = "/push/channel";
    // The shipped configuration's credentials.
    static constexpr const char* kDefaultKey = "velmo-sample-app-key";
    static constexpr const char* kDefaultSecret = "velmo-sample-app-secret";
    static constexpr double kDefaultWait = 25;
    static constexpr double kMaxWait = 60;

    explicit PushService(const ServiceContext& context) : context_(context) {}

    std::string name() const override { return "push"; }
    std::string summary() const override;
    std::vector<SwitchInfo> switches() const override;
    void mount(httplib::Server& server) override;
    std::optional<std::string> applySwitch(const std::string& key,
                                           const std::string& value) override;
    void keepAsInitial() override;
    void reset() override;
    nlohmann::json describe() const override;

  private:
    struct Registration {
        std::string token;  // upper case
        std::string body;
        std::string contentType;
        int count = 0;
    };
    struct Push {
        long long id = 0;
        std::string token;  // upper case
        nlohmann::json payload;
    };
    struct Credentials {
        std::string key = kDefaultKey;
        std::string secret = kDefaultSecret;
    };

    void registerToken(const httplib::Request& request, httplib::Response& response);
    void send(const httplib::Request& request, httplib::Response& response);
    void channel(const httplib::Request& request, httplib::Response& response);
    void listRegistrations(httplib::Response& response) const;
    bool authorised(const httplib::Request& request) const;

    ServiceContext context_;
    FaultSwitches faults_;
    mutable std::mutex mutex_;
    std::condition_variable pushed_;
    Credentials credentials_, initialCredentials_;
    std::map<std::string, Registration> registrations_;
    std::vector<Push> pushes_;
    long long nextPushId_ = 1;
};

}  // namespace velmo::backend
