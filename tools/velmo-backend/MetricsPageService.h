#pragma once

// The hidden metrics page the reader loads ("MetricsHTML" of the shipped
// configuration) and what it records. The page defines the three script
// functions the reader calls; each recorded value is sent back to the
// backend as a beacon, logged, and listed on a page of its own so a person
// running the reader in a real web view can watch the paths arrive.

#include <deque>
#include <mutex>
#include <string>

#include "Faults.h"
#include "Service.h"

namespace velmo::backend {

class MetricsPageService : public Service {
  public:
    static constexpr const char* kPagePath = "/metrics/index.html";
    static constexpr const char* kRecordPath = "/metrics/record";
    static constexpr const char* kRecordedPath = "/metrics/recorded";
    static constexpr const char* kRecordedJsonPath = "/metrics/recorded.json";
    // Older entries are forgotten beyond this many.
    static constexpr std::size_t kMaxRecorded = 1000;

    explicit MetricsPageService(const ServiceContext& context) : context_(context) {}

    std::string name() const override { return "metrics"; }
    std::string summary() const override;
    std::vector<SwitchInfo> switches() const override;
    void mount(httplib::Server& server) override;
    std::optional<std::string> applySwitch(const std::string& key,
                                           const std::string& value) override;
    void keepAsInitial() override { faults_.keepAsInitial(); }
    void reset() override;
    nlohmann::json describe() const override;

  private:
    struct Entry {
        std::string kind;  // "phone" or "view"
        std::string value;
    };
    void servePage(const httplib::Request& request, httplib::Response& response);
    void record(const httplib::Request& request, httplib::Response& response);
    void listHtml(httplib::Response& response) const;
    void listJson(httplib::Response& response) const;

    ServiceContext context_;
    FaultSwitches faults_;
    mutable std::mutex mutex_;
    std::deque<Entry> recorded_;
};

}  // namespace velmo::backend
