#pragma once

// The audience-measurement endpoint the reader can be pointed at
// (--audience http://127.0.0.1:8780/audience/start): it keeps the starts it
// is sent, {"event":"start","application":...,"version":...}, and lists them.
//
//   POST /audience/start            -> 204, or 400 for a body that is no such start
//   GET  /audience/recorded.json    -> {"starts":[{"application":...,"version":...}, ...]}

#include <deque>
#include <mutex>

#include "Faults.h"
#include "Service.h"

namespace velmo::backend {

class AudienceService : public Service {
  public:
    static constexpr std::size_t kMaxRecorded = 1000;

    explicit AudienceService(const ServiceContext& context) : context_(context) {}

    std::string name() const override { return "audience"; }
    std::string summary() const override {
        return "audience measurement: POST /audience/start, what arrived at "
               "/audience/recorded.json";
    }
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
    ServiceContext context_;
    FaultSwitches faults_;
    mutable std::mutex mutex_;
    std::deque<nlohmann::json> starts_;
};

}  // namespace velmo::backend
