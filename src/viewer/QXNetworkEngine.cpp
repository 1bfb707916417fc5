/*
 * Builds and runs the download of the template package archive. downloadMarrowcapPackage reads
 * "UpdateUrl" and "BasePath" from a config section, checks the address with
 * isTrustedPackageAddress, and derives a time-stamped temporary directory and its ".zip" path. It
 * returns an unstarted QXPackageDownloadOperation holding the prepared request. The operation
 * sends that request through the platform HTTP service on start and keeps the task so cancel and
 * the destructor can stop it.
 */
#include "viewer/QXNetworkEngine.h"

#include <cstdint>

#include "platform/AsciiText.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "qxkernel/Utility/QXFormat.h"

namespace velmo {

namespace {

bool isLoopbackHost(std::string_view host) {
    if (host == "localhost" || host == "[::1]")
        return true;
    // 127.0.0.0/8, written as four decimal numbers.
    if (!host.starts_with("127."))
        return false;
    int dots = 0;
    for (char c : host) {
        if (c == '.')
            ++dots;
        else if (c < '0' || c > '9')
            return false;
    }
    return dots == 3;
}

// The template package is small; anything far larger is not one.
constexpr std::uint64_t kMaxArchiveBytes = 32ull * 1024 * 1024;

// Single quotes around the text for a shell line.
std::string shellQuoted(std::string_view text) {
    // Closes the quote, adds an escaped quote and reopens, so it's becomes 'it'\''s'.
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

}  // namespace

QXPackageDownloadOperation::QXPackageDownloadOperation(std::string temporaryDirectory,
                                                       std::string archivePath,
                                                       platform::HttpRequest request)
    : temporaryDirectory_(std::move(temporaryDirectory)),
      archivePath_(std::move(archivePath)),
      request_(std::move(request)) {}

QXPackageDownloadOperation::~QXPackageDownloadOperation() {
    cancel();
}

std::string QXPackageDownloadOperation::commandLine() const {
    // Headers go out as -H and a body file as -o, with the address last; the line is only logged,
    // never run.
    std::string line = "curl -X " + request_.method;
    for (const auto& [name, value] : request_.headers)
        line += " -H " + shellQuoted(name + ": " + value);
    if (request_.bodyFile)
        line += " -o " + shellQuoted(*request_.bodyFile);
    return line + " " + shellQuoted(request_.url);
}

void QXPackageDownloadOperation::start(Completion completion) {
    // Once a task exists, a second start is ignored, even after that task has finished.
    if (task_)
        return;
    platform::HttpCallbacks callbacks;
    callbacks.onComplete = std::move(completion);
    task_ = platform::current().http().start(request_, std::move(callbacks));
}

void QXPackageDownloadOperation::cancel() {
    // Only a started operation has a task to cancel, so the destructor can call this on any
    // operation.
    if (task_)
        task_->cancel();
}

bool QXNetworkEngine::isTrustedPackageAddress(std::string_view url) {
    std::size_t colon = url.find(':');
    if (colon == std::string_view::npos)
        return false;
    std::string scheme = asciiLowercase(url.substr(0, colon));
    if (scheme == "https")
        return url.substr(colon + 1).starts_with("//");
    if (scheme != "http" || !url.substr(colon + 1).starts_with("//"))
        return false;
    std::string_view authority = url.substr(colon + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos)
        return false;
    std::string_view host = authority;
    // A bracketed IPv6 host keeps its brackets; otherwise the port is cut, so "localhost:8080"
    // becomes "localhost".
    if (host.starts_with('[')) {
        std::size_t close = host.find(']');
        if (close == std::string_view::npos)
            return false;
        host = host.substr(0, close + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    return isLoopbackHost(asciiLowercase(host));
}

std::shared_ptr<QXPackageDownloadOperation> QXNetworkEngine::downloadMarrowcapPackage(
    const Dictionary& config, const std::string& baseDirectory) {
    const std::string* url = config["UpdateUrl"].string();
    if (!url || url->empty())
        return nullptr;
    if (!isTrustedPackageAddress(*url)) {
        platform::log("DynamicMarrowFail: the package is fetched only over https; not from " +
                      *url);
        return nullptr;
    }
    std::string basePath = config["BasePath"].stringOr("");
    if (!platform::files::isSinglePathComponent(basePath)) {
        platform::log("DynamicMarrowFail: \"BasePath\" must be one path component; no update");
        return nullptr;
    }
    platform::Platform& platform = platform::current();
    // The run loop's current time is appended to the base name, so downloads started at different
    // times get different paths.
    std::string temporaryDirectory =
        format("%@/%@%f", baseDirectory, basePath, platform.runLoop().now());
    std::string archivePath = temporaryDirectory + ".zip";

    platform::HttpRequest request;
    request.url = *url;
    request.bodyFile = archivePath;
    request.maxBodyBytes = kMaxArchiveBytes;
    // Every redirect target goes through the same check, so an https address cannot redirect to
    // plain http on a remote host.
    request.shouldFollowRedirect = [](const std::string& location) {
        return isTrustedPackageAddress(location);
    };
    // The tag is sent only when it is non-empty, which lets the server reply that the archive has
    // not changed.
    if (auto tag = platform.preferences().stringForKey(kMostRecentDownloadHashKey);
        tag && !tag->empty())
        request.headers.emplace_back("If-None-Match", *tag);
    return std::make_shared<QXPackageDownloadOperation>(std::move(temporaryDirectory),
                                                        std::move(archivePath), std::move(request));
}

}  // namespace velmo
