#pragma once

// The application's HTTP engine for the template package: it makes the
// package download, an operation that streams the archive to a file of its
// own. Main run loop only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Http.h"
#include "platform/Value.h"

namespace velmo {

// The stored preference holding the quoted MD5 of the last archive accepted,
// sent back as the entity tag of the next request.
inline constexpr std::string_view kMostRecentDownloadHashKey =
    "DynamicMarrowMostRecentDownloadHash";

// One download of the package archive: where it goes, the request, and the
// transfer once started.
class QXPackageDownloadOperation {
  public:
    using Completion = std::function<void(const platform::HttpResult&)>;

    QXPackageDownloadOperation(std::string temporaryDirectory, std::string archivePath,
                               platform::HttpRequest request);
    ~QXPackageDownloadOperation();  // cancels a transfer still running

    // "%@/%@%f": the base directory, "BasePath" and the seconds since 1970.
    const std::string& temporaryDirectory() const { return temporaryDirectory_; }
    // The temporary directory followed by ".zip".
    const std::string& archivePath() const { return archivePath_; }
    const platform::HttpRequest& request() const { return request_; }
    // The request as a command line, for the log.
    std::string commandLine() const;

    // Sends the request once; the completion runs on the main run loop.
    void start(Completion completion);
    void cancel();

  private:
    std::string temporaryDirectory_;
    std::string archivePath_;
    platform::HttpRequest request_;
    std::shared_ptr<platform::HttpTask> task_;
};

class QXNetworkEngine {
  public:
    // The download of "UpdateUrl" of the section (none without a usable
    // one), not yet started. Its temporary directory and archive lie in
    // baseDirectory; the stored "DynamicMarrowMostRecentDownloadHash", when
    // there is one, goes out as "If-None-Match". The archive carries code
    // every page command obeys, so only https addresses are fetched (plain
    // http only from this machine's loopback, for the sample backend), also
    // on redirects; any other address, or a "BasePath" that is not one path
    // component, answers none with a log line.
    static std::shared_ptr<QXPackageDownloadOperation> downloadMarrowcapPackage(
        const Dictionary& config, const std::string& baseDirectory);

    // https anywhere, http only on a loopback host.
    static bool isTrustedPackageAddress(std::string_view url);
};

}  // namespace velmo
