#pragma once

// The search domain: GET /search/2011-02-01/search?q=<words>&size=<n>
// &return-fields=<fields> finds the stories of the bundle's Velmo.db whose
// title or excerpt holds every word of the query (without regard to case),
// most relevant first (a word in the title counts 10, in the excerpt 1), and
// answers them as the search domain does:
//
//   {"rank": "-text_relevance", "match-expr": "...", "hits": {"found": N,
//    "start": 0, "hit": [{"id": "1001", "data": {"title": ["..."], ...,
//    "data": ["<JSON text>"], "resources": ["<JSON text>"]}}]}}
//
// Every value of "data" is an array; "data" and "resources" hold JSON text
// (the item's own fields and its pictures and source). Only the return
// fields asked for are sent. A query without hits answers 404. The queries
// asked are kept (the last 100) and shown by the control endpoint.
// Switches: db=PATH, and the shared fault switches (status, stall for slow
// answers, truncate, garbage for a body that is not JSON, times).

#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "Faults.h"
#include "Service.h"
#include "SwitchSettings.h"

namespace velmo::backend {

class SearchService : public Service {
  public:
    static constexpr const char* kPath = "/search/2011-02-01/search";
    static constexpr std::size_t kKeptQueries = 100;

    explicit SearchService(const ServiceContext& context);

    std::string name() const override { return "search"; }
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
        std::string database;
    };

    void serve(const httplib::Request& request, httplib::Response& response);

    ServiceContext context_;
    FaultSwitches faults_;
    SwitchSettings<Settings> settings_;
    mutable std::mutex mutex_;  // guards queries_
    std::deque<std::string> queries_;
};

}  // namespace velmo::backend
