#pragma once

// One outside party the sample backend plays. Each service mounts its routes
// on the shared server and takes switches by name, from the command line
// ("--<name>-<switch> VALUE") and at run time ("POST /_control/<name>?<switch>=VALUE").

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace velmo::backend {

class RequestLog;
class ShutdownSignal;

// What every service may use: where the bundle is, the request log and the
// signal that ends stalls when the server stops.
struct ServiceContext {
    std::string bundleDirectory;
    RequestLog& log;
    ShutdownSignal& shutdown;
};

struct SwitchInfo {
    std::string name;
    bool takesValue;   // false: a bare command-line flag means "1"
    std::string help;  // one line for --help
};

class Service {
  public:
    virtual ~Service() = default;

    // Short lower-case name: the control path and the flag prefix.
    virtual std::string name() const = 0;
    // One line for --help: what the service serves.
    virtual std::string summary() const = 0;
    virtual std::vector<SwitchInfo> switches() const = 0;

    virtual void mount(httplib::Server& server) = 0;

    // Sets one switch; answers an error text when the switch or its value is
    // not understood.
    virtual std::optional<std::string> applySwitch(const std::string& key,
                                                   const std::string& value) = 0;
    // Remembers the switches set so far (the command line) as the state that
    // reset() goes back to.
    virtual void keepAsInitial() = 0;
    virtual void reset() = 0;
    // The switches in force, for the control endpoint.
    virtual nlohmann::json describe() const = 0;
};

}  // namespace velmo::backend
