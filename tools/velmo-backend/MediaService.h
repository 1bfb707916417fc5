#pragma once

// Pictures for the content's addresses: GET /media/icons/<feed>.png,
// /media/images/<feed>/<slug>(-thumb).jpg and /media/avatars/<account>.png
// answer a PNG drawn from a hash of the path (see MediaPicture.h), whatever
// the extension says. /media/video/sample.avi is a short video made in code
// (SampleVideo.h), /media/video/broken.mp4 a "video" no player can play;
// other videos and every other path under /media/ answer 404. The encoded pictures are kept per
// path, the most recently asked kMaxCached. Switches: the shared fault switches (status, stall,
// truncate, garbage, times); garbage answers bytes that are no picture, still as image/png.

#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "Faults.h"
#include "MediaPicture.h"
#include "Service.h"

namespace velmo::backend {

class MediaService : public Service {
  public:
    static constexpr const char* kPathPattern = R"(/media/.*)";
    // Always bytes that are no picture (as image/png) / always a 500.
    static constexpr const char* kBrokenPicturePath = "/media/broken/not-a-picture.png";
    static constexpr const char* kFailingPicturePath = "/media/broken/server-error.png";
    static constexpr const char* kSampleVideoPath = "/media/video/sample.avi";
    static constexpr const char* kBrokenVideoPath = "/media/video/broken.mp4";
    static constexpr std::size_t kMaxCached = 256;

    explicit MediaService(const ServiceContext& context) : context_(context) {}

    std::string name() const override { return "media"; }
    std::string summary() const override;
    std::vector<SwitchInfo> switches() const override { return FaultSwitches::switches(); }
    void mount(httplib::Server& server) override;
    std::optional<std::string> applySwitch(const std::string& key,
                                           const std::string& value) override {
        return faults_.applyOrRefuse(key, value, name());
    }
    void keepAsInitial() override { faults_.keepAsInitial(); }
    void reset() override { faults_.reset(); }
    nlohmann::json describe() const override;

  private:
    void serve(const httplib::Request& request, httplib::Response& response);
    // The PNG for a picture path, drawn on the first request.
    std::string picture(const std::string& path, const PictureKind& kind);

    ServiceContext context_;
    FaultSwitches faults_;
    mutable std::mutex mutex_;
    // Most recently used first; the map points into the list.
    std::list<std::pair<std::string, std::string>> cache_;
    std::unordered_map<std::string, decltype(cache_)::iterator> cached_;
};

}  // namespace velmo::backend
