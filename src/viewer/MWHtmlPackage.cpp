/*
 * Keeps one template package per application context and, when configured, updates it. configure
 * decides where pages come from and whether an update is due. startDownload fetches the archive,
 * and the result passes through startChecking, a worker digest, digestReady, a worker unpack and
 * unpackingEnded to finalizeUpdate. Each worker step gets an ArchiveCheck holding copies of what
 * it needs and a shared cancellation flag, so it never touches the package object. Main-loop steps
 * find the package through a weak pointer and are skipped once it is gone, and endDownload closes
 * every path of an update by removing the archive and temporary directory.
 */
#include "viewer/MWHtmlPackage.h"

#include <filesystem>
#include <system_error>

#include <sys/stat.h>

#include "platform/AppContext.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/MainThread.h"
#include "platform/OperationQueue.h"
#include "platform/Platform.h"
#include "qxkernel/Utility/QXConfigManager.h"
#include "viewer/PackageArchive.h"
#include "viewer/PackageDigest.h"
#include "viewer/PackageManifest.h"
#include "viewer/QXNetworkEngine.h"

namespace velmo {

namespace {

namespace fs = std::filesystem;

// Per-context slot for the shared package; instance() fills it on first use.
struct SharedPackage {
    std::shared_ptr<MWHtmlPackage> package;
};

std::shared_ptr<MWHtmlPackage>& sharedPackage() {
    return platform::AppContext::current().get<SharedPackage>().package;
}

// "StartPage" becomes a path inside the package directory.
bool isSafeStartPage(std::string_view page) {
    // Used both by configure and by startPage, so an unsafe value blocks the update and also
    // yields no start page URL.
    return package_manifest::isSafeListedPath(page);
}

// A file URL for an absolute path: every byte outside the unreserved set
// and "/" is percent-encoded, so "?", "#", "%" and blanks in a directory
// name cannot change what the URL means.
std::string fileURL(std::string_view path) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : path) {
        bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_' || c == '.' || c == '~' || c == '/';
        if (keep) {
            url.push_back(static_cast<char>(c));
        } else {
            url.push_back('%');
            url.push_back(kDigits[c >> 4]);
            url.push_back(kDigits[c & 0x0f]);
        }
    }
    return url;
}

// A rename that reports why it failed; across devices it copies instead.
std::optional<std::string> moveItem(const std::string& from, const std::string& to) {
    std::error_code error;
    fs::rename(from, to, error);
    if (!error)
        return std::nullopt;
    // A rename cannot cross file systems, so only that error gets the copying fallback; if the
    // fallback also fails, the rename's own message is answered.
    if (error == std::errc::cross_device_link && platform::files::move(from, to))
        return std::nullopt;
    return error.message();
}

std::optional<std::string> removeItem(const std::string& path) {
    std::error_code error;
    // remove_all on a path that does not exist is not an error, so only a real failure yields a
    // message.
    fs::remove_all(path, error);
    if (error)
        return error.message();
    return std::nullopt;
}

}  // namespace

std::shared_ptr<MWHtmlPackage> MWHtmlPackage::activeHtmlPackage() {
    platform::log("[MWHtmlPackage activeHtmlPackage]");
    return instance();
}

std::shared_ptr<MWHtmlPackage> MWHtmlPackage::instance() {
    auto& package = sharedPackage();
    // Created lazily, so the first caller on this context triggers configuration and, when due,
    // the download.
    if (!package)
        package = initWithName(kSectionName);
    return package;
}

std::shared_ptr<MWHtmlPackage> MWHtmlPackage::initWithName(std::string_view sectionName) {
    // make_shared cannot reach the private constructor; the object must already be owned by a
    // shared_ptr before startDownload, whose callbacks rely on weak_from_this.
    std::shared_ptr<MWHtmlPackage> package(new MWHtmlPackage());
    package->configure(sectionName);
    if (package->updateDue_)
        package->startDownload();
    return package;
}

MWHtmlPackage::~MWHtmlPackage() {
    // The transfer stops, a worker step under way ends (its result is
    // dropped), and the files are removed so nothing is left behind.
    *cancelled_ = true;
    if (download_)
        download_->cancel();
    // The flag is set before the worker is emptied so a running step sees it at its next check;
    // the files are removed only afterwards, so no step is left writing into them.
    worker_.reset();
    if (download_) {
        platform::files::remove(download_->temporaryDirectory());
        platform::files::remove(download_->archivePath());
    }
}

void MWHtmlPackage::configure(std::string_view sectionName) {
    config_ = QXConfigManager::dictionaryForKey(sectionName);
    // Without the section nothing else is set: no origin, no start page and no update.
    if (!config_)
        return;
    const Value& interval = (*config_)["UpdateInterval"];
    // A boolean is not taken as an interval; any other number makes an update due until the checks
    // below clear it.
    bool hasInterval = interval.isNumber() && !interval.isBool();
    updateDue_ = hasInterval;

    const Value& nameValue = (*config_)["PackageName"];
    const std::string* name = nameValue.string();
    // An absent PackageName is allowed here; only a present one that is not a single component
    // stops configuration, leaving no origin and no update.
    if (name && !platform::files::isSinglePathComponent(*name)) {
        platform::log("DynamicMarrowFail: \"PackageName\" must be one path component; no package");
        updateDue_ = false;
        return;
    }

    if (name && hasInterval) {
        unpackedPath_ = platform::files::join(documentsDirectory(), *name);
        // An installed copy is preferred over the shipped one and becomes the origin.
        if (platform::files::isDirectory(*unpackedPath_)) {
            originPath_ = unpackedPath_;
            double seconds = interval.doubleValue();
            // The sum is at least 0 when the copy is younger than the interval: with 3600 and a
            // copy modified 1000 s ago, 3600 - 1000 = 2600 clears the update; modified 5000 s ago
            // gives -1400 and it stays due. A zero or negative interval leaves it due.
            if (seconds > 0 && seconds + lastSyncTime(*unpackedPath_) >= 0)
                updateDue_ = false;
        }
    }
    // The bundle copy is used only when no installed copy was found, so pages can be shown until
    // an update installs one.
    if (!originPath_ && name) {
        auto shipped = platform::current().bundle().pathForResource(*name, "");
        if (shipped && platform::files::isDirectory(*shipped))
            originPath_ = shipped;
    }
    // An update needs somewhere to install; without both PackageName and an interval there is no
    // unpackedPath_.
    if (updateDue_ && !unpackedPath_)
        updateDue_ = false;
    // An absent StartPage is not checked here; a present unsafe one blocks the update but leaves
    // the origin in place.
    if (const Value* page = config_->find("StartPage");
        page && !isSafeStartPage(page->stringOr(""))) {
        platform::log(
            "DynamicMarrowFail: \"StartPage\" must be a relative path inside the package; "
            "no update");
        updateDue_ = false;
    }
}

std::optional<std::string> MWHtmlPackage::startPage() const {
    if (!originPath_ || !config_)
        return std::nullopt;
    // Checked again because the value may be absent or unsafe even when configure kept an origin.
    std::string page = (*config_)["StartPage"].stringOr("");
    if (!isSafeStartPage(page))
        return std::nullopt;
    std::string path = platform::files::join(*originPath_, page);
    platform::log("[MWHtmlPackage startPage], " + path);
    return fileURL(path);
}

double MWHtmlPackage::lastSyncTime(const std::string& path) {
    // A missing date counts as 0, so a path without one looks very old and the answer is a large
    // negative number.
    lastSync_ = platform::files::modificationDate(path).value_or(0);
    return lastSync_ - platform::current().runLoop().now();
}

std::string MWHtmlPackage::documentsDirectory() {
    return platform::current().directories().documents();
}

void MWHtmlPackage::startDownload() {
    // downloadStarted_ stays true after the download ends, so one object downloads at most once.
    if (downloadStarted_ || !config_)
        return;
    // The temporary directory and archive live in the process's private
    // temporary directory, which lies on the same disk as the documents.
    auto operation = QXNetworkEngine::downloadMarrowcapPackage(
        *config_, platform::current().directories().temporary());
    // When no operation is made (for example without "UpdateUrl") the download stays unstarted and
    // isDownloading answers false.
    if (!operation)
        return;
    downloadStarted_ = true;
    download_ = operation;
    platform::log("check out: " + operation->request().url + ", " + operation->commandLine());
    std::weak_ptr<MWHtmlPackage> weak = weak_from_this();
    std::weak_ptr<QXPackageDownloadOperation> weakOperation = operation;
    // The callback holds only weak pointers, so it keeps neither the package nor the operation
    // alive; if either is gone the result is dropped.
    operation->start([weak, weakOperation](const platform::HttpResult& result) {
        auto self = weak.lock();
        auto ended = weakOperation.lock();
        if (self && ended)
            self->downloadEnded(ended, result);
    });
}

bool MWHtmlPackage::isDownloading() const {
    return download_ != nullptr;
}

void MWHtmlPackage::downloadEnded(const std::shared_ptr<QXPackageDownloadOperation>& operation,
                                  const platform::HttpResult& result) {
    // Only a response that goes on to checking skips endDownload; a failed, unmodified or rejected
    // one ends here, and a failure without an error object ends without a log line.
    if (result.ok()) {
        if (startChecking(*operation, *result.response))
            return;  // goes on when the worker has the digest
    } else if (result.error) {
        platform::log(result.error->description);
    }
    endDownload();
}

void MWHtmlPackage::endDownload() {
    // Whatever happened, nothing of the download stays behind.
    if (download_) {
        platform::files::remove(download_->temporaryDirectory());
        platform::files::remove(download_->archivePath());
    }
    download_.reset();
}

// A queue of width one runs the digest and unpack steps strictly one after the other; each done
// callback comes back on the run loop given here.
void MWHtmlPackage::runOnWorker(std::function<void()> work, std::function<void()> done) {
    VELMO_ASSERT_MAIN_THREAD();
    if (!worker_) {
        worker_ = std::make_unique<platform::OperationQueue>(platform::current().runLoop(),
                                                             "template package", 1);
    }
    worker_->addOperationWithBlock(std::move(work), std::move(done));
}

struct MWHtmlPackage::ArchiveCheck {
    std::string archivePath;
    std::string temporaryDirectory;
    std::optional<std::string> entityTag;
    // "StartPage": the archive must list it.
    std::string startPage;
    // Shared with the package, so a worker step can still read it after the package is gone.
    std::shared_ptr<std::atomic<bool>> cancelled;
    // Filled in on the worker.
    std::optional<std::string> md5;
    bool unpacked = false;
};

bool MWHtmlPackage::startChecking(const QXPackageDownloadOperation& operation,
                                  const platform::HttpResponse& response) {
    // 304 means the server has nothing newer; the download ends without a log line.
    if (response.status == 304)
        return false;
    if (response.status < 200 || response.status > 299) {
        platform::log("DynamicMarrowFail: the package address answered HTTP " +
                      std::to_string(response.status));
        return false;
    }
    // Copies of the paths and start page let the static worker steps run without the package.
    auto check = std::make_shared<ArchiveCheck>();
    check->archivePath = operation.archivePath();
    check->temporaryDirectory = operation.temporaryDirectory();
    check->entityTag = response.header("ETag");
    check->startPage = (*config_)["StartPage"].stringOr("");
    check->cancelled = cancelled_;

    std::weak_ptr<MWHtmlPackage> weak = weak_from_this();
    // The digest runs on the worker because it reads the whole archive; when no digest is
    // produced, md5 stays empty and digestReady rejects the archive.
    runOnWorker([check] { check->md5 = generateMD5(check->archivePath); },
                [weak, check] {
                    if (auto self = weak.lock())
                        self->digestReady(check);
                });
    return true;
}

void MWHtmlPackage::digestReady(const std::shared_ptr<ArchiveCheck>& check) {
    VELMO_ASSERT_MAIN_THREAD();
    // The ETag must be the digest in double quotes: a digest of abc123 needs the header value
    // "abc123" with its quotes. A missing digest or a missing ETag also rejects the archive.
    std::string quoted = "\"" + check->md5.value_or("") + "\"";
    if (!check->md5 || !check->entityTag || *check->entityTag != quoted) {
        platform::log("DynamicMarrowFail: Downloaded archive does not match md5 checksum");
        endDownload();
        return;
    }
    // Stored before unpacking: an archive that fails later is not fetched
    // again while the server offers the same one.
    platform::Preferences& preferences = platform::current().preferences();
    // Stored in the same quoted form as the ETag.
    preferences.setObject(kMostRecentDownloadHashKey, Value(quoted));
    preferences.synchronize();

    std::weak_ptr<MWHtmlPackage> weak = weak_from_this();
    runOnWorker([check] { check->unpacked = unpack(*check); },
                [weak, check] {
                    if (auto self = weak.lock())
                        self->unpackingEnded(check);
                });
}

bool MWHtmlPackage::unpack(ArchiveCheck& check) {
    // Checked before and after extraction; a package destroyed meanwhile gets no installation, and
    // its destructor removes the extracted files.
    if (check.cancelled->load())
        return false;
    const std::string& temporaryDirectory = check.temporaryDirectory;
    auto archive = PackageArchive::open(check.archivePath);
    if (!archive) {
        platform::log("DynamicMarrowFail: Unable to open downloaded archive");
        return false;
    }
    std::optional<std::string> failure;
    // Made exclusively: a directory that is already there is not ours.
    if (::mkdir(temporaryDirectory.c_str(), 0700) != 0)
        failure = "cannot make " + temporaryDirectory;
    else
        failure = archive->extractTo(temporaryDirectory);
    // The partly made directory is removed at once, since nothing later will install it.
    if (failure) {
        platform::log("DynamicMarrowFail: Unable to unzip downloaded archive");
        platform::log("DynamicMarrowFail: " + *failure);
        platform::files::remove(temporaryDirectory);
        return false;
    }
    std::string manifest = temporaryDirectory + "/" + std::string(package_manifest::kFileName);
    // check answers a reason when the files, the manifest or the listed start page disagree; no
    // reason means the contents are valid.
    if (auto invalid = package_manifest::check(temporaryDirectory, manifest, check.startPage)) {
        platform::log("DynamicMarrowFail: Archive contents did not validate: " + *invalid);
        platform::files::remove(temporaryDirectory);
        return false;
    }
    return !check.cancelled->load();
}

void MWHtmlPackage::unpackingEnded(const std::shared_ptr<ArchiveCheck>& check) {
    VELMO_ASSERT_MAIN_THREAD();
    // Installation needs both a good unpack and an install location; endDownload then removes
    // whatever was not moved into place.
    if (check->unpacked && unpackedPath_)
        finalizeUpdate(*unpackedPath_, check->temporaryDirectory, check->archivePath);
    endDownload();
}

bool MWHtmlPackage::validateTarget(const std::string& directory, const std::string& manifestPath,
                                   std::string_view startPage) {
    return package_manifest::validate(directory, manifestPath, startPage);
}

bool MWHtmlPackage::finalizeUpdate(const std::string& basePath,
                                   const std::string& temporaryDirectory,
                                   const std::string& archivePath) {
    bool installed = false;
    // A missing unpacked directory installs nothing, but the archive is still removed below.
    if (platform::files::isDirectory(temporaryDirectory)) {
        // The installed copy is moved aside, not deleted, until the new one
        // is in place, so a failed move never leaves the reader without one.
        std::string aside = basePath + ".previous";
        // A leftover from an earlier run would make the move aside fail, so it goes first.
        platform::files::remove(aside);
        bool hadCopy = platform::files::exists(basePath);
        std::optional<std::string> failure;
        // failure holds the message of whichever move ran: either the move aside failed, or the
        // move in failed (then the old copy is put back), or both worked.
        if (hadCopy && (failure = moveItem(basePath, aside))) {
            platform::log("DynamicMarrowFail: Unable to remove temporary directory. Reaason:" +
                          *failure);
        } else if ((failure = moveItem(temporaryDirectory, basePath))) {
            platform::log("DynamicMarrowFail: Unable to move package to final location. Reason:" +
                          *failure);
            // moveItem answers a message only on failure, so this log line appears only when
            // restoring the old copy fails.
            if (hadCopy && moveItem(aside, basePath))
                platform::log("DynamicMarrowFail: Unable to put the installed package back");
        } else {
            installed = true;
            if (hadCopy) {
                // Removing the old copy is best effort; the new one is already in place and counts
                // as installed.
                if (auto left = removeItem(aside))
                    platform::log(
                        "DynamicMarrowFail: Unable to remove temporary directory. Reaason:" +
                        *left);
            }
        }
    }
    platform::files::remove(archivePath);
    if (installed)
        originPath_ = basePath;
    return installed;
}

std::optional<std::string> MWHtmlPackage::generateMD5(const std::string& path) {
    return package_digest::md5OfFile(path);
}

Bytes MWHtmlPackage::getHashBytes(const Bytes& data) {
    return package_digest::sha1(data);
}

}  // namespace velmo
