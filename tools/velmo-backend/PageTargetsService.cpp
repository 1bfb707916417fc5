/*
 * Serves fixed targets for pages' native commands: a text, a 404 page, a short audio body, a
 * sample wallet pass, a non-pass sent under the pass type, and a gallery page. It also keeps
 * uploaded media in memory so each upload can be read back by index. Only the upload goes through
 * the fault switches; the fixed routes never change. uploads_ is shared under mutex_ by the upload
 * handler, the read-back route, reset and describe, and an upload's index is its position, so
 * addresses hold until reset clears the list.
 */
#include "PageTargetsService.h"

#include <unistd.h>

#include <cstdlib>

#include "RequestLog.h"
#include "platform/Files.h"
#include "viewer/PackageZipWriter.h"

namespace velmo::backend {
namespace {

constexpr const char* kGalleryPage =
    "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Our apps</title></head>\n"
    "<body><h1>Our apps</h1><ul><li><a href=\"http://localhost/app/id123456789\">Velmo "
    "Weather</a></li></ul></body></html>\n";

// A pass the wallet takes: its description, manifest and signature in a
// zip archive (the reader checks the files are there, not the signature).
std::string samplePass() {
    // mkstemp needs a writable array whose trailing X's it fills; the file is created only to get
    // a unique name for the zip writer.
    char path[] = "/tmp/velmo-backend-pass-XXXXXX";
    int descriptor = mkstemp(path);
    if (descriptor < 0)
        return {};
    // The descriptor is closed at once, because the zip writer is given the path rather than the
    // descriptor.
    close(descriptor);
    auto entry = [](const char* name, std::string bytes) {
        ZipEntry out;
        out.name = name;
        out.bytes = std::move(bytes);
        return out;
    };
    std::string bytes;
    // The entries are the pass description, an empty JSON manifest and a placeholder signature.
    if (writeZipArchive(path,
                        {entry("pass.json", R"({"passTypeIdentifier":"pass.news.velmo.event",)"
                                            R"("serialNumber":"HARBOR-2026",)"
                                            R"("description":"Harbor Festival entry"})"),
                         entry("manifest.json", "{}"), entry("signature", "sample")}))
        bytes = platform::files::read(path).value_or("");
    // The temporary file is removed either way; a failed write or read leaves an empty body.
    unlink(path);
    return bytes;
}

// "http://host:port" of the request, as the client addressed it.
std::string origin(const httplib::Request& request) {
    std::string host = request.get_header_value("Host");
    return "http://" + (host.empty() ? std::string("127.0.0.1") : host);
}

}  // namespace

std::string PageTargetsService::summary() const {
    return "what pages' native commands reach: GET /pages/text, /pages/missing (404), "
           "/pages/audio.mp3, /pages/ticket.pkpass, /pages/not-a-pass.pkpass, "
           "/gallery/index.html; POST /upload (multipart \"group\" and "
           "\"media\"), GET /upload/<n>";
}

void PageTargetsService::mount(httplib::Server& server) {
    server.Get("/pages/text", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("Fetched by the page: it's here.", "text/plain; charset=utf-8");
    });
    server.Get("/pages/missing", [](const httplib::Request&, httplib::Response& response) {
        response.status = 404;
        response.set_content("<html><body>Not here</body></html>", "text/html");
    });
    server.Get("/pages/audio.mp3", [](const httplib::Request&, httplib::Response& response) {
        // The length is given explicitly because the bytes contain zeros that would otherwise end
        // the string.
        response.set_content(std::string("ID3\x03\0\0\0\0\0\0", 10), "audio/mpeg");
    });
    server.Get("/pages/ticket.pkpass", [](const httplib::Request&, httplib::Response& response) {
        // A function-local static builds the pass once, on the first request, and every later
        // request reuses the same bytes. If building gave an empty string, the route serves that
        // empty body from then on.
        static const std::string pass = samplePass();
        response.set_content(pass, "application/vnd.apple.pkpass");
    });
    server.Get("/pages/not-a-pass.pkpass",
               [](const httplib::Request&, httplib::Response& response) {
                   // HTML served under the pass content type gives a reader a body that claims to
                   // be a pass but is not an archive.
                   response.set_content("<html><body>Tickets sold out</body></html>",
                                        "application/vnd.apple.pkpass");
               });
    server.Get("/gallery/index.html", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(kGalleryPage, "text/html; charset=utf-8");
    });
    server.Post("/upload", [this](const httplib::Request& request, httplib::Response& response) {
        upload(request, response);
    });
    server.Get(R"(/upload/(\d+))",
               [this](const httplib::Request& request, httplib::Response& response) {
                   // The pattern admits only digits, so stoul is given a number; the index is then
                   // checked against the list under the lock.
                   std::size_t index = std::stoul(request.matches[1].str());
                   std::lock_guard lock(mutex_);
                   if (index >= uploads_.size()) {
                       response.status = 404;
                       response.set_content("no such upload\n", "text/plain");
                       return;
                   }
                   response.set_header("X-Upload-Group", uploads_[index].group);
                   response.set_content(uploads_[index].bytes, uploads_[index].type);
               });
}

void PageTargetsService::upload(const httplib::Request& request, httplib::Response& response) {
    // A request without media is refused before any fault plan is taken.
    if (!request.is_multipart_form_data() || !request.has_file("media")) {
        response.status = 400;
        response.set_header(kNoteHeader, "no \"media\" part");
        response.set_content("Expected a multipart form with a \"media\" part\n", "text/plain");
        return;
    }
    FaultPlan plan = faults_.take();
    std::string address;
    // With a status fault nothing is stored, and the body handed to respond is empty.
    if (!plan.status) {
        const auto media = request.get_file_value("media");
        // A missing group is stored as empty, and X-Upload-Group is then sent empty.
        Upload kept{request.has_file("group") ? request.get_file_value("group").content : "",
                    media.content_type, media.content};
        std::lock_guard lock(mutex_);
        uploads_.push_back(std::move(kept));
        // The address uses the index just pushed: the first upload gets /upload/0 and the second
        // /upload/1, matched by the read-back route.
        address = origin(request) + "/upload/" + std::to_string(uploads_.size() - 1);
    }
    // Garbage replaces the address text, but the upload has still been kept.
    respond(plan, request, plan.garbage ? std::string("garbage") : address, "text/plain", response,
            context_);
}

void PageTargetsService::reset() {
    // Clearing makes the next upload index 0 again, so earlier addresses then lead to newer
    // uploads or to 404.
    faults_.reset();
    std::lock_guard lock(mutex_);
    uploads_.clear();
}

nlohmann::json PageTargetsService::describe() const {
    auto out = faults_.describe();
    std::lock_guard lock(mutex_);
    out["uploads"] = uploads_.size();
    return out;
}

}  // namespace velmo::backend
