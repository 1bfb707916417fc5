#pragma once

// The ad server the reader's ad views ask (GET /adserver/ad), with the
// pages and files its ads point at: answer modes for an image, a text, an
// other-network and a rich-media ad (our own sample creative, whose script
// uses the MRAID container and the bridge), an outside campaign, rich media
// without content, the server's 404 error, an answer without an ad, a 500
// and a stall; a tracking counter; a landing page; click redirect chains
// that carry "__FROMAPP__" and end at a video, a landing page or the
// store. What each request asked is kept for tests (/adserver/requests.json).

#include <mutex>
#include <string>
#include <vector>

#include "Service.h"
#include "SwitchSettings.h"

namespace velmo::backend {

class AdServerService : public Service {
  public:
    static constexpr const char* kAdPath = "/adserver/ad";

    explicit AdServerService(const ServiceContext& context) : context_(context) {}

    std::string name() const override { return "adserver"; }
    std::string summary() const override;
    std::vector<SwitchInfo> switches() const override;
    void mount(httplib::Server& server) override;
    std::optional<std::string> applySwitch(const std::string& key,
                                           const std::string& value) override;
    void keepAsInitial() override { settings_.keepAsInitial(); }
    void reset() override;
    nlohmann::json describe() const override;

  private:
    struct Settings {
        std::string mode = "image";
        double stallSeconds = 30;
    };
    void serveAd(const httplib::Request& request, httplib::Response& response);
    void serveRedirect(const httplib::Request& request, httplib::Response& response);

    ServiceContext context_;
    SwitchSettings<Settings> settings_;
    mutable std::mutex mutex_;
    std::vector<nlohmann::json> requests_;
    int tracked_ = 0;
    int imageFetches_ = 0;
};

}  // namespace velmo::backend
