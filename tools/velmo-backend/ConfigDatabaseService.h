#pragma once

// The content-delivery address of the configuration database: the bundle's
// "Velmo.db" as it is and gzip-compressed, at the paths the shipped
// configuration names. "hostile=KIND" serves the file turned into one a
// hostile server could send (configdb/HostileConfigDatabase.h).

#include <filesystem>
#include <mutex>
#include <string>

#include "Faults.h"
#include "Service.h"
#include "SwitchSettings.h"

namespace velmo::backend {

class ConfigDatabaseService : public Service {
  public:
    static constexpr const char* kPlainPath = "/config/Velmo.db";
    static constexpr const char* kGzipPath = "/config/Velmo.db.gz";

    explicit ConfigDatabaseService(const ServiceContext& context);

    std::string name() const override { return "config"; }
    std::string summary() const override;
    std::vector<SwitchInfo> switches() const override;
    void mount(httplib::Server& server) override;
    std::optional<std::string> applySwitch(const std::string& key,
                                           const std::string& value) override;
    void keepAsInitial() override;
    void reset() override;
    nlohmann::json describe() const override;

  private:
    enum class Encoding { Plain, Gzip };
    void serve(Encoding encoding, const httplib::Request& request, httplib::Response& response);
    // The file's bytes, gzip-compressed when asked; none when it cannot be read.
    std::optional<std::string> load(const std::string& path, const std::string& hostile,
                                    Encoding encoding);

    // The served file's bytes, turned hostile when the switch asks.
    std::optional<std::string> readServed(const std::string& path, const std::string& hostile);

    ServiceContext context_;
    FaultSwitches faults_;
    SwitchSettings<std::string> file_;     // the file served
    SwitchSettings<std::string> hostile_;  // "" or the name of a hostile kind
    std::mutex mutex_;                     // guards compressed_
    // The last compressed file, kept while it is unchanged on disk.
    struct Compressed {
        std::string path;
        std::string hostile;
        std::filesystem::file_time_type modified;
        std::uintmax_t size = 0;
        std::string bytes;
    } compressed_;
};

}  // namespace velmo::backend
