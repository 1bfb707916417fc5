#pragma once

// The content streaming service: GET /stream/p/<parents>/m/<max ids>/s/<since
// ids> (comma-separated, one entry per parent) answers {"content_items":
// [...]}: for each parent in order, its children with ids above the since id
// and at most the max id (0: no bound), newest first, read from the bundle's
// Velmo.db. Newer items appear as time passes (one more per parent every
// "interval" seconds) or at once with "fresh". Switches:
//   fresh=N        N newer items per parent now (on top of the interval's)
//   interval=S     one more newer item per parent every S seconds (0: none)
//   page=N         at most N items per parent (default 30)
//   empty=1        answer {"content_items": []}
//   db=PATH        read another content database
//   hijack=1       add items under the first parent whose ids are the root's,
//                  the parent's, its section's, another parent's story's, 0, -1
//   huge-title=N   add a new item under the first parent with a title of N bytes
// (hijack and huge-title add their items also with empty=1).
// plus the shared fault switches (status, stall, truncate, garbage, times);
// garbage answers text that is not JSON.

#include <chrono>
#include <mutex>
#include <optional>
#include <string>

#include "Faults.h"
#include "Service.h"
#include "StreamingContent.h"
#include "SwitchSettings.h"

namespace velmo::backend {

class StreamingService : public Service {
  public:
    static constexpr const char* kPathPattern = R"(/stream/p/([^/]*)/m/([^/]*)/s/([^/]*))";

    explicit StreamingService(const ServiceContext& context);

    std::string name() const override { return "stream"; }
    std::string summary() const override;
    std::vector<SwitchInfo> switches() const override;
    void mount(httplib::Server& server) override;
    std::optional<std::string> applySwitch(const std::string& key,
                                           const std::string& value) override;
    void keepAsInitial() override;
    void reset() override;
    nlohmann::json describe() const override;

  private:
    struct Settings {
        int fresh = 0;
        double interval = 60;
        int page = 30;
        bool empty = false;
        bool hijack = false;
        std::size_t hugeTitle = 0;
        std::string database;
    };

    void serve(const httplib::Request& request, httplib::Response& response);
    // The newer items per parent due now.
    int freshCount(const Settings& settings) const;

    ServiceContext context_;
    FaultSwitches faults_;
    StreamingContent content_;
    SwitchSettings<Settings> settings_;
    mutable std::mutex mutex_;  // guards started_
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

}  // namespace velmo::backend
