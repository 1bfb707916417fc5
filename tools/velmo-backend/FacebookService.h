#pragma once

// The Facebook Graph paths the reader uses, on the sample backend under
// "/facebook", for the sample login (header "Authorization: OAuth
// velmo-sample-facebook-token"):
//
//   POST /facebook/me/photos          multipart "source" → {"id":"photo-N"}
//   POST /facebook/me/feed            form → {"id":"velmo_N"}
//   GET  /facebook/me/likes/<id>      {"data":[..]}, empty when not liked
//   POST /facebook/<id>/likes         {"success":true}; liked before: 400, code 3501
//   POST /facebook/<id>/comments      "message" → {"id":"<id>_N"}
//   GET  /facebook/<path>/<object>    {"data":[..]} (comments and likes kept here)
//
// Errors are Graph-shaped, {"error":{"message","type","code"[,"error_subcode"]}}:
// no or another token 400 with code 190; switch expired=1 answers every
// call 400, code 190, subcode 463. clear=1 forgets what arrived, posts,
// likes and comments; plus the shared fault switches. GET /_control/facebook
// shows "arrived" (method, path, parameters, never the token), "posts",
// "photos" (sizes) and "likes".

#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "Faults.h"
#include "Service.h"

namespace velmo::backend {

class FacebookService : public Service {
  public:
    static constexpr const char* kToken = "velmo-sample-facebook-token";
    static constexpr std::size_t kMaxArrived = 200;

    explicit FacebookService(const ServiceContext& context) : context_(context) {}

    std::string name() const override { return "facebook"; }
    std::string summary() const override;
    std::vector<SwitchInfo> switches() const override;
    void mount(httplib::Server& server) override;
    std::optional<std::string> applySwitch(const std::string& key,
                                           const std::string& value) override;
    void keepAsInitial() override;
    void reset() override;
    nlohmann::json describe() const override;

  private:
    void serve(const httplib::Request& request, httplib::Response& response);
    void clear();

    ServiceContext context_;
    FaultSwitches faults_;
    mutable std::mutex mutex_;
    bool expired_ = false, initialExpired_ = false;
    std::deque<nlohmann::json> arrived_;
    std::vector<nlohmann::json> posts_;
    std::vector<std::size_t> photos_;
    std::set<std::string> likes_;
    std::map<std::string, std::vector<std::string>> comments_;
};

}  // namespace velmo::backend
