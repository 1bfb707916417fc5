/*
 * Serves a database file at a plain path and at a gzip path. serve takes a fault plan; garbage
 * puts fixed non-database text in place of the body, a status leaves the body empty, and otherwise
 * load reads the bytes through readServed. readServed gives the file itself or, when hostile_
 * names a known kind, a temporary copy changed by makeHostile. Gzip bytes are cached in
 * compressed_ under mutex_, keyed by path, kind, modification time and size; plain bytes are read
 * again on each request. file_ and hostile_ are kept as initial and reset together with the
 * faults.
 */
#include "ConfigDatabaseService.h"

#include <fstream>
#include <sstream>

#include <unistd.h>

#include "Gzip.h"
#include "RequestLog.h"
#include "configdb/HostileConfigDatabase.h"

namespace velmo::backend {
namespace {

constexpr const char* kGarbage =
    "This is the sample backend's garbage switch: these bytes are not a SQLite database.\n";

// No bytes when the file cannot be opened or the read fails; an empty file gives an empty string,
// not none.
std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return std::move(bytes).str();
}

}  // namespace

// The file served defaults to Velmo.db in the bundle directory.
ConfigDatabaseService::ConfigDatabaseService(const ServiceContext& context)
    : context_(context),
      file_((std::filesystem::path(context.bundleDirectory) / "Velmo.db").string()) {}

std::string ConfigDatabaseService::summary() const {
    return std::string("the configuration database: GET ") + kPlainPath + " (as it is) and " +
           kGzipPath + " (gzip-compressed)";
}

std::vector<SwitchInfo> ConfigDatabaseService::switches() const {
    auto all = FaultSwitches::switches();
    all.push_back({"db", true, "db=PATH       serve this file instead of the bundle's Velmo.db"});
    all.push_back({"file", true, "file=PATH     the same as db=PATH"});
    std::string kinds;
    // Joins the kind names with "|" for the help text.
    for (const auto& kind : configdb::hostileDatabases())
        kinds += (kinds.empty() ? "" : "|") + std::string(kind.name);
    all.push_back(
        {"hostile", true, "hostile=KIND  serve the file made hostile (" + kinds + "; empty: off)"});
    return all;
}

void ConfigDatabaseService::mount(httplib::Server& server) {
    server.Get(kPlainPath, [this](const httplib::Request& request, httplib::Response& response) {
        serve(Encoding::Plain, request, response);
    });
    server.Get(kGzipPath, [this](const httplib::Request& request, httplib::Response& response) {
        serve(Encoding::Gzip, request, response);
    });
}

std::optional<std::string> ConfigDatabaseService::applySwitch(const std::string& key,
                                                              const std::string& value) {
    // db and file are the same switch; an empty path is refused.
    if (key == "db" || key == "file") {
        if (value.empty())
            return key + " wants a path";
        file_.change([&](std::string& file) { file = value; });
        return std::nullopt;
    }
    if (key == "hostile") {
        // An empty value turns hostile serving off; an unknown kind is refused.
        if (!value.empty() && !configdb::hostileDatabaseNamed(value))
            return "hostile wants one of the kinds in --help, not " + value;
        hostile_.change([&](std::string& hostile) { hostile = value; });
        return std::nullopt;
    }
    return faults_.applyOrRefuse(key, value, name());
}

void ConfigDatabaseService::keepAsInitial() {
    faults_.keepAsInitial();
    file_.keepAsInitial();
    hostile_.keepAsInitial();
}

void ConfigDatabaseService::reset() {
    faults_.reset();
    file_.reset();
    hostile_.reset();
}

nlohmann::json ConfigDatabaseService::describe() const {
    auto out = faults_.describe();
    out["file"] = file_.get();
    out["hostile"] = hostile_.get();
    out["paths"] = {kPlainPath, kGzipPath};
    return out;
}

std::optional<std::string> ConfigDatabaseService::readServed(const std::string& path,
                                                             const std::string& hostile) {
    const configdb::HostileDatabase* kind = configdb::hostileDatabaseNamed(hostile);
    if (!kind)
        return readFile(path);
    // A copy of the file, changed, read and removed.
    std::string copy =
        (std::filesystem::temp_directory_path() / "velmo-backend-hostile-XXXXXX").string();
    // mkstemp replaces XXXXXX in place and creates the file; only the path is needed, so the
    // descriptor is closed at once, and the copy needs overwrite_existing because the file now
    // exists.
    const int fd = ::mkstemp(copy.data());
    if (fd < 0)
        return std::nullopt;
    ::close(fd);
    std::error_code error;
    std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing,
                               error);
    std::optional<std::string> bytes;
    // Bytes are read only when the copy worked and makeHostile's result is false.
    if (!error && !configdb::makeHostile(copy, *kind))
        bytes = readFile(copy);
    // The copy is removed whether or not it was read; this reuses error, and the removal's outcome
    // is ignored.
    std::filesystem::remove(copy, error);
    return bytes;
}

std::optional<std::string> ConfigDatabaseService::load(const std::string& path,
                                                       const std::string& hostile,
                                                       Encoding encoding) {
    // The plain form is never cached, so each request reads the file, or makes a fresh hostile
    // copy.
    if (encoding == Encoding::Plain)
        return readServed(path, hostile);
    std::error_code error;
    // The source file's time and size form part of the cache key; a stat error means no bytes,
    // which serve turns into a 404.
    auto modified = std::filesystem::last_write_time(path, error);
    auto size = error ? 0 : std::filesystem::file_size(path, error);
    if (error)
        return std::nullopt;
    std::lock_guard lock(mutex_);
    // Any change of path, kind, time or size recompresses; switching the same file to a hostile
    // kind, for example, builds a new entry.
    if (compressed_.path != path || compressed_.hostile != hostile ||
        compressed_.modified != modified || compressed_.size != size) {
        auto bytes = readServed(path, hostile);
        if (!bytes)
            return std::nullopt;
        compressed_ = {path, hostile, modified, size, gzipCompress(*bytes)};
    }
    // The cached bytes are copied out while the lock is held.
    return compressed_.bytes;
}

void ConfigDatabaseService::serve(Encoding encoding, const httplib::Request& request,
                                  httplib::Response& response) {
    FaultPlan plan = faults_.take();
    std::string body;
    // Garbage takes the place of the body even when the plan also carries a status; respond then
    // decides what is sent.
    if (plan.garbage) {
        body = encoding == Encoding::Gzip ? gzipCompress(kGarbage) : kGarbage;
    } else if (!plan.status) {
        std::string path = file_.get();
        auto bytes = load(path, hostile_.get(), encoding);
        // An unreadable file is answered here with a 404 that names the path, without going
        // through respond.
        if (!bytes) {
            response.status = 404;
            response.set_header(kNoteHeader, "cannot read " + path);
            response.set_content("no configuration database at " + path + "\n", "text/plain");
            return;
        }
        body = std::move(*bytes);
    }
    // The gzip form is a file of its own, not a transfer encoding: the reader
    // inflates it itself after the download.
    respond(plan, request, std::move(body),
            encoding == Encoding::Gzip ? "application/gzip" : "application/octet-stream", response,
            context_);
}

}  // namespace velmo::backend
