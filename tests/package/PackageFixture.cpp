/*
 * Builds package archives in memory, serves them from a local HTTP server that answers conditional
 * GETs, and prepares the configuration section, installed copy and run loop that the package tests
 * share. An archive goes from packageArchive (the files plus a SHA-1 manifest) through zipBytes to
 * PackageServer::serve, which tags it with its quoted MD5 unless the test gives another tag. The
 * request handler runs on the HTTP server's threads while tests read the counters from the main
 * thread, so every field the handler touches is read and written under mutex_. In the tests,
 * configure comes before createPackage, since the package object is made from whatever section is
 * present at that moment.
 */
#include "PackageFixture.h"

#include <filesystem>

#include "platform/Files.h"
#include "platform/Json.h"
#include "platform/Platform.h"
#include "qxkernel/Utility/QXConfigManager.h"
#include "viewer/MWHtmlPackage.h"
#include "viewer/PackageDigest.h"
#include "viewer/QXNetworkEngine.h"

namespace velmo::testing {

// The manifest has the form {"files": {name: hex SHA-1 of that file's bytes}}; an empty map gives
// a "files" object with no entries.
std::string manifestFor(const PackageFiles& files) {
    Dictionary listed;
    for (const auto& [name, bytes] : files)
        listed.set(name, Value(package_digest::hex(package_digest::sha1(bytes))));
    return json::write(Value(Dictionary{{"files", Value(std::move(listed))}}));
}

// The zip writer works on a file path, so the archive is written into a scratch directory and read
// back as bytes; a failed write throws, which stops the test instead of serving empty bytes.
std::string zipBytes(const std::vector<ZipEntry>& entries) {
    TempDir scratch("velmo-zip");
    std::string path = scratch.file("archive.zip");
    if (!writeZipArchive(path, entries))
        throw std::runtime_error("cannot write a test archive");
    return platform::files::read(path).value();
}

// The manifest goes in after the files; a manifest passed in replaces the computed one, which is
// how tests build archives whose manifest disagrees with their contents.
std::string packageArchive(const PackageFiles& files, std::optional<std::string> manifest) {
    std::vector<ZipEntry> entries;
    for (const auto& [name, bytes] : files)
        entries.push_back({name, bytes, 0100644, std::nullopt});
    entries.push_back(
        {"manifest.json", manifest.value_or(manifestFor(files)), 0100644, std::nullopt});
    return zipBytes(entries);
}

// Quoted the way an ETag header value is, so tests can compare it directly with storedTag().
std::string quotedMD5(const std::string& bytes) {
    return "\"" + package_digest::md5(bytes) + "\"";
}

PackageServer::PackageServer() {
    server_ = std::make_unique<LocalServer>([this](httplib::Server& server) {
        server.Get("/package.zip",
                   [this](const httplib::Request& request, httplib::Response& response) {
                       std::lock_guard lock(mutex_);
                       ++requests_;
                       // Reset on every request, so that a request without the header does not
                       // report the previous request's value.
                       lastIfNoneMatch_.reset();
                       if (request.has_header("If-None-Match"))
                           lastIfNoneMatch_ = request.get_header_value("If-None-Match");
                       // A status set by answerStatus takes precedence over everything, including
                       // the 304.
                       if (status_) {
                           response.status = *status_;
                           response.set_content("not today", "text/plain");
                           return;
                       }
                       // A request without the header leaves an empty optional, which never equals
                       // the tag, so it always gets the full archive.
                       if (lastIfNoneMatch_ == etag_) {
                           response.status = 304;
                           return;
                       }
                       response.set_header("ETag", etag_);
                       response.set_content(archive_, "application/zip");
                   });
    });
}

void PackageServer::serve(std::string archive, std::optional<std::string> etag) {
    // The default MD5 is computed before taking the lock; serve also clears any status from
    // answerStatus, so calling it afterwards brings back normal answers.
    std::string tag = etag.value_or(quotedMD5(archive));
    std::lock_guard lock(mutex_);
    archive_ = std::move(archive);
    etag_ = std::move(tag);
    status_.reset();
}

void PackageServer::answerStatus(int status) {
    std::lock_guard lock(mutex_);
    status_ = status;
}

int PackageServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::optional<std::string> PackageServer::lastIfNoneMatch() const {
    std::lock_guard lock(mutex_);
    return lastIfNoneMatch_;
}

// Defaults first, then the changes: for example, {{"UpdateUrl", Value()}} leaves a section with no
// UpdateUrl key.
void PackageTest::configure(const Dictionary& changes) {
    Dictionary section{
        {"PackageName", Value("marrowcap")}, {"UpdateInterval", Value(3600)},
        {"UpdateUrl", Value(server.url())},  {"BasePath", Value("marrowcap_download_")},
        {"StartPage", Value("index.html")},
    };
    for (const auto& [key, value] : changes) {
        if (value.isNull())
            section.remove(key);
        else
            section.set(key, value);
    }
    // The whole configuration is replaced with this single section.
    QXConfigManager::configureWithDictionary(
        Dictionary{{std::string(MWHtmlPackage::kSectionName), Value(std::move(section))}});
}

void PackageTest::install(const PackageFiles& files, double ageSeconds) {
    for (const auto& [name, bytes] : files) {
        std::string path = platform::files::join(installedPath(), name);
        platform::files::createDirectories(std::filesystem::path(path).parent_path().string());
        platform::files::writeAtomically(path, bytes);
    }
    // The age is set on the installed directory, not on its files: install(files, 7200) dates it
    // two hours before the loop's virtual now.
    platform::files::setModificationDate(installedPath(), loop().now() - ageSeconds);
}

std::optional<std::string> PackageTest::installedFile(const std::string& name) const {
    return platform::files::read(platform::files::join(installedPath(), name));
}

void PackageTest::createPackage() {
    auto package = MWHtmlPackage::instance();
    // instance() makes the package, and the loop then turns until no download is in progress; if
    // none started, the condition already holds.
    runUntil([&] { return !package->isDownloading(); });
}

std::vector<std::string> PackageTest::temporaryLeftovers() {
    std::vector<std::string> names;
    std::error_code error;
    // The error_code overload makes a missing temporary directory give an empty list instead of
    // throwing.
    for (const auto& entry :
         std::filesystem::directory_iterator(platform().directories().temporary(), error))
        names.push_back(entry.path().filename().string());
    return names;
}

std::optional<std::string> PackageTest::storedTag() {
    return preferences().stringForKey(kMostRecentDownloadHashKey);
}

}  // namespace velmo::testing
