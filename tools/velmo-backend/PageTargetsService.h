#pragma once

// What pages reach with their native commands:
//
//   GET  /pages/text           a short plain text (the page's URL fetch)
//   GET  /pages/missing        404 with an HTML error page
//   GET  /pages/audio.mp3      a few bytes served as audio/mpeg
//   GET  /gallery/index.html   the application gallery page
//   POST /upload               a multipart form with the field "group" and a
//                              file part "media": kept in memory, answered
//                              with its address as plain text (400 without
//                              "media")
//   GET  /upload/<n>           the n-th upload's bytes with its type; the
//                              header X-Upload-Group carries its group
//
// Switches: the shared fault switches, applied to the upload.

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Faults.h"
#include "Service.h"

namespace velmo::backend {

class PageTargetsService : public Service {
  public:
    explicit PageTargetsService(const ServiceContext& context) : context_(context) {}

    std::string name() const override { return "pages"; }
    std::string summary() const override;
    std::vector<SwitchInfo> switches() const override { return FaultSwitches::switches(); }
    void mount(httplib::Server& server) override;
    std::optional<std::string> applySwitch(const std::string& key,
                                           const std::string& value) override {
        return faults_.applyOrRefuse(key, value, name());
    }
    void keepAsInitial() override { faults_.keepAsInitial(); }
    void reset() override;
    nlohmann::json describe() const override;

  private:
    struct Upload {
        std::string group;
        std::string type;
        std::string bytes;
    };
    void upload(const httplib::Request& request, httplib::Response& response);

    ServiceContext context_;
    FaultSwitches faults_;
    mutable std::mutex mutex_;
    std::vector<Upload> uploads_;
};

}  // namespace velmo::backend
