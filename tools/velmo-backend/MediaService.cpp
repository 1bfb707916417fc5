/*
 * Serves everything under /media/: two fixed videos, two fixed broken pictures, and made-up PNGs
 * for picture paths. serve checks the fixed paths first, each with its own plan that ignores the
 * switches. It then checks the path with pictureKindForPath and only after that takes a plan from
 * the fault switches. Picture bytes come from a mutex-guarded cache: a list ordered by use and a
 * map from each path to its list node, capped at kMaxCached.
 */
#include "MediaService.h"

#include "RequestLog.h"
#include "SampleVideo.h"

namespace velmo::backend {
namespace {

constexpr const char* kGarbage = "This is the sample backend's garbage switch: no picture here.\n";

// The reason goes both into the note header and into the body, so it shows in logs and browsers
// alike.
void notFound(httplib::Response& response, const std::string& why) {
    response.status = 404;
    response.set_header(kNoteHeader, why);
    response.set_content(why + "\n", "text/plain");
}

}  // namespace

std::string MediaService::summary() const {
    return "pictures for the content: GET /media/icons/<feed>.png, "
           "/media/images/<feed>/<slug>(-thumb).jpg, /media/avatars/<account>.png (a PNG drawn "
           "from the path), " +
           std::string(kSampleVideoPath) + " (a short video) and " + kBrokenVideoPath +
           " (no video)";
}

void MediaService::mount(httplib::Server& server) {
    server.Get(kPathPattern, [this](const httplib::Request& request, httplib::Response& response) {
        serve(request, response);
    });
}

nlohmann::json MediaService::describe() const {
    auto out = faults_.describe();
    {
        std::lock_guard lock(mutex_);
        // Reports the cache's current size, which never stays above kMaxCached.
        out["cached"] = cache_.size();
    }
    out["paths"] = {"/media/icons/<feed>.png",
                    "/media/images/<feed>/<slug>-thumb.jpg",
                    "/media/images/<feed>/<slug>.jpg",
                    "/media/avatars/<account>.png",
                    kBrokenPicturePath,
                    kFailingPicturePath,
                    kSampleVideoPath,
                    kBrokenVideoPath};
    return out;
}

void MediaService::serve(const httplib::Request& request, httplib::Response& response) {
    // The path arrives percent-decoded, so "%2E%2E" is checked as "..".
    if (request.path == kSampleVideoPath)
        return respond(FaultPlan{}, request, sampleVideo(), "video/x-msvideo", response, context_);
    if (request.path == kBrokenVideoPath)
        return respond(FaultPlan{}, request, brokenVideo(), "video/mp4", response, context_);
    if (request.path.starts_with("/media/video/"))
        return notFound(response, "the sample backend has only its sample and broken videos");
    // Two fixed addresses that always misbehave, so a list can show how a
    // reader takes them among good pictures.
    if (request.path == kBrokenPicturePath) {
        FaultPlan plan;
        plan.garbage = true;
        return respond(plan, request, kGarbage, "image/png", response, context_);
    }
    if (request.path == kFailingPicturePath) {
        FaultPlan plan;
        plan.status = 500;
        // The empty body is never sent, because respond answers a status plan with its own text.
        return respond(plan, request, "", "image/png", response, context_);
    }
    auto kind = pictureKindForPath(request.path);
    if (!kind)
        return notFound(response, "not a picture path");
    // The switches act on pictures only: a bad path is no request for one.
    FaultPlan plan = faults_.take();
    std::string body;
    // Nothing is drawn when garbage or a status replaces the picture, which also keeps such
    // requests out of the cache.
    if (plan.garbage)
        body = kGarbage;
    else if (!plan.status)
        body = picture(request.path, *kind);
    respond(plan, request, std::move(body), "image/png", response, context_);
}

std::string MediaService::picture(const std::string& path, const PictureKind& kind) {
    {
        std::lock_guard lock(mutex_);
        if (auto found = cached_.find(path); found != cached_.end()) {
            // splice moves the hit to the front without invalidating the iterator the map holds.
            cache_.splice(cache_.begin(), cache_, found->second);
            return found->second->second;
        }
    }
    // Drawn outside the lock; two first requests for one path draw the same bytes.
    std::string bytes = drawPicture(path, kind);
    std::lock_guard lock(mutex_);
    // Another thread may have cached the path in the meantime; its entry then stays, and this copy
    // is just returned.
    if (!cached_.contains(path)) {
        cache_.emplace_front(path, bytes);
        cached_[path] = cache_.begin();
        // Evicts from the back, the least recently used entry, erasing the map entry while the
        // list node it keys on still exists.
        while (cache_.size() > kMaxCached) {
            cached_.erase(cache_.back().first);
            cache_.pop_back();
        }
    }
    return bytes;
}

}  // namespace velmo::backend
