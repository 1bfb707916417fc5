/*
 * Builds a zip of the bundle's marrowcap directory on each GET, adding a version.json and a
 * manifest.json of SHA-1 digests. It serves the zip with an ETag of the archive's quoted MD5, and
 * answers 304 when If-None-Match matches. applySwitch stores the package switches in settings_ and
 * passes every other key to the shared fault switches. serve takes one fault plan per request and
 * hands build a copy of the settings. Archives are written to a private scratch directory made in
 * the constructor and removed in the destructor; each build uses a fresh numbered file that is
 * read back and deleted.
 */
#include "PackageService.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "RequestLog.h"
#include "configdb/ConfigContent.h"
#include "platform/Files.h"
#include "platform/Json.h"
#include "viewer/PackageDigest.h"
#include "viewer/PackageZipWriter.h"

namespace velmo::backend {
namespace {

std::string makeScratchDirectory() {
    // mkdtemp replaces the trailing XXXXXX in place, which is why the pattern is a writable
    // std::string passed through data().
    std::string pattern =
        (std::filesystem::temp_directory_path() / "velmo-backend-package-XXXXXX").string();
    if (char* made = ::mkdtemp(pattern.data()))
        return made;
    // An empty path marks failure; build then returns nothing, so every request that reaches build
    // gets 404.
    return {};
}

}  // namespace

PackageService::PackageService(const ServiceContext& context)
    : context_(context), scratch_(makeScratchDirectory()) {}

PackageService::~PackageService() {
    // Nothing is removed when mkdtemp failed.
    if (!scratch_.empty())
        platform::files::remove(scratch_);
}

std::string PackageService::summary() const {
    return std::string("the story template package: GET ") + kPath +
           " (zip with manifest.json, ETag = quoted MD5, 304 on If-None-Match)";
}

std::vector<SwitchInfo> PackageService::switches() const {
    auto all = FaultSwitches::switches();
    all.push_back({"version", true, "version=TEXT  the version the served package announces"});
    all.push_back({"wrong-etag", false, "wrong-etag=1  an ETag that does not match the archive"});
    all.push_back({"manifest-mismatch", false,
                   "manifest-mismatch=1 a manifest whose SHA-1 of index.html is wrong"});
    all.push_back({"corrupt", false, "corrupt=1     an archive cut short, which does not open"});
    all.push_back({"climb", false, "climb=1       an extra entry \"../escaped.html\""});
    all.push_back({"no-start-page", false,
                   "no-start-page=1 no index.html in the archive, nor in its manifest"});
    all.push_back({"empty-manifest", false,
                   "empty-manifest=1 no index.html, and a manifest that lists no files"});
    return all;
}

void PackageService::mount(httplib::Server& server) {
    server.Get(kPath, [this](const httplib::Request& request, httplib::Response& response) {
        serve(request, response);
    });
}

std::optional<std::string> PackageService::applySwitch(const std::string& key,
                                                       const std::string& value) {
    if (key == "version") {
        if (value.empty())
            return std::string("version wants a text");
        // An empty text is refused, so the announced version is never blank; the new value is
        // stored through settings_.
        settings_.change([&](Settings& settings) { settings.version = value; });
        return std::nullopt;
    }
    // A pointer to member picks which bool the key sets, so one parse and one change cover all six
    // flags. nullptr means the key is not a package flag.
    bool Settings::*flag = key == "wrong-etag"          ? &Settings::wrongEtag
                           : key == "manifest-mismatch" ? &Settings::manifestMismatch
                           : key == "corrupt"           ? &Settings::corrupt
                           : key == "climb"             ? &Settings::climb
                           : key == "no-start-page"     ? &Settings::noStartPage
                           : key == "empty-manifest"    ? &Settings::emptyManifest
                                                        : nullptr;
    if (flag) {
        auto on = parseSwitchFlag(value);
        // When parseSwitchFlag gives nothing for the text, the key is refused with its own name in
        // the message.
        if (!on)
            return key + " wants 1 or 0";
        settings_.change([&](Settings& settings) { settings.*flag = *on; });
        return std::nullopt;
    }
    return faults_.applyOrRefuse(key, value, name());
}

// Both the faults and the settings record their current state as the one reset returns to.
void PackageService::keepAsInitial() {
    faults_.keepAsInitial();
    settings_.keepAsInitial();
}

void PackageService::reset() {
    faults_.reset();
    settings_.reset();
}

nlohmann::json PackageService::describe() const {
    auto out = faults_.describe();
    // One copy of the settings, so every field shown comes from the same moment.
    Settings now = settings_.get();
    out["version"] = now.version;
    out["wrong-etag"] = now.wrongEtag;
    out["manifest-mismatch"] = now.manifestMismatch;
    out["corrupt"] = now.corrupt;
    out["climb"] = now.climb;
    out["no-start-page"] = now.noStartPage;
    out["empty-manifest"] = now.emptyManifest;
    out["paths"] = {kPath};
    return out;
}

std::optional<PackageService::Archive> PackageService::build(const Settings& settings) {
    std::string directory = platform::files::join(context_.bundleDirectory, "marrowcap");
    // There is no archive when the directory cannot be read, when it is empty, or when mkdtemp
    // failed.
    auto entries = zipEntriesOfDirectory(directory);
    if (!entries || entries->empty() || scratch_.empty())
        return std::nullopt;
    // Any manifest.json already in the directory is dropped, since a new one is written below from
    // the served entries.
    std::erase_if(*entries, [](const ZipEntry& entry) { return entry.name == "manifest.json"; });
    // Both switches take index.html out before the manifest is built, so it is missing from the
    // files list as well.
    if (settings.noStartPage || settings.emptyManifest)
        std::erase_if(*entries, [](const ZipEntry& entry) { return entry.name == "index.html"; });

    // The newer version: the same pages, announcing their version.
    entries->push_back({"version.json",
                        json::write(Value(Dictionary{{"version", Value(settings.version)}})) + "\n",
                        0100644, std::nullopt});
    // The manifest covers every entry present at this point, version.json included, but not itself
    // and not the climb entry added after it.
    Dictionary files;
    for (const ZipEntry& entry : *entries) {
        std::string digest = configdb::sha1Hex(entry.bytes);
        // Digesting the bytes with a suffix appended gives a SHA-1 that differs from the file's
        // own.
        if (settings.manifestMismatch && entry.name == "index.html")
            digest = configdb::sha1Hex(entry.bytes + " changed");
        files.set(entry.name, Value(digest));
    }
    // The entries stay in the archive; only the list of their digests is emptied.
    if (settings.emptyManifest)
        files.clear();
    entries->push_back({"manifest.json",
                        json::write(Value(Dictionary{{"version", Value(settings.version)},
                                                     {"files", Value(std::move(files))}})) +
                            "\n",
                        0100644, std::nullopt});
    if (settings.climb)
        entries->push_back({"../escaped.html", "<p>outside</p>", 0100644, std::nullopt});

    // builds_ is atomic, so two concurrent requests get different file names, such as
    // package-1.zip and package-2.zip.
    std::string path = scratch_ + "/package-" + std::to_string(++builds_) + ".zip";
    bool written = writeZipArchive(path, *entries);
    // The file is removed whether writing or reading succeeded or not.
    auto bytes = written ? platform::files::read(path) : std::nullopt;
    platform::files::remove(path);
    if (!bytes)
        return std::nullopt;
    // Cut before the central directory: the archive no longer opens.
    if (settings.corrupt)
        bytes->resize(bytes->size() / 2);
    // The entity tag is the quoted MD5 of exactly the bytes served.
    std::string tag =
        "\"" + (settings.wrongEtag ? std::string(32, '0') : package_digest::md5(*bytes)) + "\"";
    return Archive{std::move(*bytes), std::move(tag)};
}

void PackageService::serve(const httplib::Request& request, httplib::Response& response) {
    FaultPlan plan = faults_.take();
    std::string body;
    // With garbage the archive is not built, and no ETag is set.
    if (plan.garbage) {
        body = "This is the sample backend's garbage switch: these bytes are not a zip archive.\n";
    } else if (!plan.status) {
        auto archive = build(settings_.get());
        if (!archive) {
            response.status = 404;
            response.set_header(kNoteHeader, "no package in " + context_.bundleDirectory);
            response.set_content("no template package in the bundle\n", "text/plain");
            return;
        }
        response.set_header("ETag", archive->etag);
        // The comparison is exact text, so the client must send the tag with its quotes. A match
        // returns 304 with the ETag and no body before respond is reached, so the rest of the plan
        // is not applied to it.
        if (request.get_header_value("If-None-Match") == archive->etag) {
            response.status = 304;
            response.set_header(kNoteHeader, "not modified");
            return;
        }
        body = std::move(archive->bytes);
    }
    respond(plan, request, std::move(body), "application/zip", response, context_);
}

}  // namespace velmo::backend
