#pragma once

// The template-package address: a newer version of the bundle's story
// package ("marrowcap/") as a zip archive with "manifest.json" (the SHA-1
// of every file), an "ETag" that is the quoted MD5 of the archive, and 304
// when "If-None-Match" carries that tag. The archive is built in code with
// minizip for each request, so the switches below change what is served:
//   version=TEXT        the version the served package announces
//   wrong-etag=1        an ETag that does not match the archive
//   manifest-mismatch=1 a manifest whose SHA-1 of index.html is wrong
//   corrupt=1           an archive cut short (it does not open)
//   climb=1             an extra entry "../escaped.html" that climbs out
//   no-start-page=1     no index.html, neither in the archive nor in its manifest
//   empty-manifest=1    no index.html, and a manifest that lists no files
// plus the shared fault switches (status, stall, truncate, garbage, times).

#include <atomic>
#include <optional>
#include <string>

#include "Faults.h"
#include "Service.h"
#include "SwitchSettings.h"

namespace velmo::backend {

class PackageService : public Service {
  public:
    static constexpr const char* kPath = "/package/marrowcap.zip";

    explicit PackageService(const ServiceContext& context);
    ~PackageService() override;

    std::string name() const override { return "package"; }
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
        std::string version = "2";
        bool wrongEtag = false;
        bool manifestMismatch = false;
        bool corrupt = false;
        bool climb = false;
        bool noStartPage = false;
        bool emptyManifest = false;
    };
    struct Archive {
        std::string bytes;
        std::string etag;
    };

    void serve(const httplib::Request& request, httplib::Response& response);
    // The archive for these settings; none when the package cannot be read.
    std::optional<Archive> build(const Settings& settings);

    ServiceContext context_;
    FaultSwitches faults_;
    SwitchSettings<Settings> settings_;
    std::string scratch_;  // a private directory for building archives
    std::atomic<unsigned long> builds_ = 0;
};

}  // namespace velmo::backend
