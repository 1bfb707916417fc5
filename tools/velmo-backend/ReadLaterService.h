#pragma once

// The read-later services the reader saves stories to, on the sample
// backend: Instapaper ("/instapaper/api/add", "/instapaper/api/authenticate")
// and Pocket ("/pocket/v2/add", "/pocket/v2/auth", with the application's
// key "velmo-sample-pocket-key"). Both know the same test accounts:
//
//   reader@example.com   p&ss=w+rd?   (an "@" in the name, every awkward character in the password)
//   nopass               (no password)
//
// Answers: an accepted add 201 (Instapaper) or 200 (Pocket), an accepted
// check 200, a wrong account or key 403, an add without "url" 400. Every
// request is kept (the last 200, secrets replaced by their length) and
// shown by GET /_control/<service> as "arrived". Switches: the shared fault
// switches (status=500&times=1 fails the next request only), and clear=1,
// which forgets what arrived (so does a reset).

#include <deque>
#include <mutex>
#include <string>

#include "Faults.h"
#include "Service.h"

namespace velmo::backend {

class ReadLaterService : public Service {
  public:
    enum class Kind { Instapaper, Pocket };
    static constexpr const char* kPocketKey = "velmo-sample-pocket-key";
    static constexpr std::size_t kMaxArrived = 200;

    ReadLaterService(const ServiceContext& context, Kind kind) : context_(context), kind_(kind) {}

    std::string name() const override;
    std::string summary() const override;
    std::vector<SwitchInfo> switches() const override;
    void mount(httplib::Server& server) override;
    std::optional<std::string> applySwitch(const std::string& key,
                                           const std::string& value) override;
    void keepAsInitial() override { faults_.keepAsInitial(); }
    void reset() override;
    nlohmann::json describe() const override;

  private:
    enum class Action { Add, Check };
    void serve(Action action, const httplib::Request& request, httplib::Response& response);
    // The status the service gives the request by its rules.
    int judge(Action action, const httplib::Request& request, std::string& note) const;
    void keep(const httplib::Request& request);

    ServiceContext context_;
    Kind kind_;
    FaultSwitches faults_;
    mutable std::mutex mutex_;
    std::deque<nlohmann::json> arrived_;
};

}  // namespace velmo::backend
