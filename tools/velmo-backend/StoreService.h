#pragma once

// The application store as the reader meets it: review and product links
// that redirect, the way store links do, to pages on the store's own domain
// ("localhost", the reader's default store domain, on this same server).
//
//   GET /store/review/<id>   -> 302 /store/link/<id>?mt=8&action=write-review
//   GET /store/link/<id>     -> 302
//   http://localhost:PORT/store/apps/<id>?partnerId=30&action=write-review GET /store/app/<id> ->
//   302 http://localhost:PORT/store/apps/<id> GET /store/apps/<id>     -> the item's page (HTML)
//
// The reader stops at the first address on the store's domain with no query
// or a "partnerId", so it opens the store page without fetching it. The
// fault switches act on the review and link hops.

#include "Faults.h"
#include "Service.h"

namespace velmo::backend {

class StoreService : public Service {
  public:
    explicit StoreService(const ServiceContext& context) : context_(context) {}

    std::string name() const override { return "store"; }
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
    // Answers a redirect to `location`, unless a fault switch says otherwise.
    void redirect(const httplib::Request& request, httplib::Response& response,
                  const std::string& location);

    ServiceContext context_;
    FaultSwitches faults_;
};

}  // namespace velmo::backend
