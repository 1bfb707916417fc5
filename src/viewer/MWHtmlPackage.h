#pragma once

// The story template package: where the active copy lives (the installed
// copy in the documents directory, else the copy shipped in the bundle),
// whether an update is due, and the download, check and installation of a
// newer archive from the configured address.
//
// Configuration section "MarrowcapHtmlPackage", read once at creation:
// "PackageName", "UpdateInterval", "UpdateUrl", "BasePath", "StartPage".
// "PackageName" and "BasePath" become file names and must each be one path
// component, "StartPage" a relative path that never climbs with ".."; a
// value that is not is logged and the step that needs it is skipped.
//
// One object per process, created by the first story viewer; a download
// runs at most once, at creation. Main run loop only; the archive's digest
// and unpacking run on the package's worker thread.

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Http.h"
#include "platform/Value.h"

namespace velmo {

namespace platform {
class OperationQueue;
}

class QXPackageDownloadOperation;

class MWHtmlPackage : public std::enable_shared_from_this<MWHtmlPackage> {
  public:
    static constexpr std::string_view kSectionName = "MarrowcapHtmlPackage";

    // The one package object, made on first use from "MarrowcapHtmlPackage".
    // activeHtmlPackage also writes its name to the log.
    static std::shared_ptr<MWHtmlPackage> activeHtmlPackage();
    static std::shared_ptr<MWHtmlPackage> instance();

    // initWithName: reads the section, finds the active copy and starts the
    // download when an update is due.
    static std::shared_ptr<MWHtmlPackage> initWithName(std::string_view sectionName);
    ~MWHtmlPackage();
    MWHtmlPackage(const MWHtmlPackage&) = delete;
    MWHtmlPackage& operator=(const MWHtmlPackage&) = delete;

    // The section (none when it is missing).
    const std::shared_ptr<const Dictionary>& config() const { return config_; }
    // The installed location (documents directory + "PackageName").
    const std::optional<std::string>& unpackedPath() const { return unpackedPath_; }
    // The directory pages are served from; none when there is no package.
    const std::optional<std::string>& originPath() const { return originPath_; }
    // Modification date of the installed copy (seconds since 1970), 0 when
    // there is none.
    double lastSync() const { return lastSync_; }

    // The file URL of the start page inside the active copy; none when there
    // is no package or no usable "StartPage".
    std::optional<std::string> startPage() const;
    // The path's modification date minus now (negative for the past); keeps
    // the date in lastSync().
    double lastSyncTime(const std::string& path);
    static std::string documentsDirectory();

    // Requests the archive (once per object); nothing without "UpdateUrl".
    void startDownload();
    // Whether the download has been started and has not ended yet.
    bool isDownloading() const;

    // The steps of an update, open for tests.
    // The unpacked files match the manifest, which lists the start page.
    static bool validateTarget(const std::string& directory, const std::string& manifestPath,
                               std::string_view startPage);
    // Swaps the unpacked directory in for the installed copy and removes the
    // archive. Answers whether the new copy was installed.
    bool finalizeUpdate(const std::string& basePath, const std::string& temporaryDirectory,
                        const std::string& archivePath);
    static std::optional<std::string> generateMD5(const std::string& path);
    static Bytes getHashBytes(const Bytes& data);

  private:
    // One downloaded archive on its way to installation (MWHtmlPackage.cpp).
    struct ArchiveCheck;

    MWHtmlPackage() = default;
    void configure(std::string_view sectionName);
    void downloadEnded(const std::shared_ptr<QXPackageDownloadOperation>& operation,
                       const platform::HttpResult& result);
    // Answers whether the archive goes on to be checked (on the worker).
    bool startChecking(const QXPackageDownloadOperation& operation,
                       const platform::HttpResponse& response);
    // Main-loop steps after the worker's digest and unpacking.
    void digestReady(const std::shared_ptr<ArchiveCheck>& check);
    void unpackingEnded(const std::shared_ptr<ArchiveCheck>& check);
    // Removes what the download left and ends it.
    void endDownload();
    // Worker step: unpacks and validates; removes what it made on failure.
    static bool unpack(ArchiveCheck& check);
    void runOnWorker(std::function<void()> work, std::function<void()> done);

    std::shared_ptr<const Dictionary> config_;
    std::optional<std::string> unpackedPath_;
    std::optional<std::string> originPath_;
    double lastSync_ = 0;
    bool updateDue_ = false;
    bool downloadStarted_ = false;
    std::shared_ptr<QXPackageDownloadOperation> download_;
    // Turned true when the package goes; the worker's steps watch it.
    std::shared_ptr<std::atomic<bool>> cancelled_ = std::make_shared<std::atomic<bool>>(false);
    // Made on first use; emptied (waiting for a step under way) when the package goes.
    std::unique_ptr<platform::OperationQueue> worker_;
};

}  // namespace velmo
