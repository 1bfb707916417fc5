/*
 * Serves the streaming route. serve takes one fault plan and the settings in force, then parses
 * three comma-separated id lists from the path. It asks StreamingContent for each parent's items,
 * using a fresh count that grows with the time since the last reset, and appends hijacking or
 * huge-title items when those are switched on. applySwitch checks each value before storing it
 * through settings_, and hands any other key to the shared fault switches. reset restarts the
 * clock that interval counts from and drops the made items, so due counts and made ids start over
 * together.
 */
#include "StreamingService.h"

#include <cmath>
#include <filesystem>

#include "CommandLineArguments.h"
#include "HostileStreamItems.h"
#include "RequestLog.h"

namespace velmo::backend {
namespace {

// Starts like a real answer but breaks off, so a JSON parser fails partway rather than at the
// first byte.
constexpr const char* kGarbage = "{\"content_items\": [{\"id\": 1, this is not JSON";

// "12,34" → {12, 34}; none when an entry is not a number.
std::optional<std::vector<std::int64_t>> parseIds(const std::string& text) {
    std::vector<std::int64_t> ids;
    std::size_t start = 0;
    // Using <= lets an empty text or a trailing comma yield one last empty entry, which still goes
    // to parseWholeNumber. For "12,34" the loop reads 12 up to index 2, then 34 up to the end, and
    // start 6 ends it. A successful parse therefore always holds at least one id.
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            comma = text.size();
        auto id = cli::parseWholeNumber<std::int64_t>(
            std::string_view(text).substr(start, comma - start));
        if (!id)
            return std::nullopt;
        ids.push_back(*id);
        start = comma + 1;
    }
    return ids;
}

}  // namespace

// The default database is Velmo.db in the bundle directory; db= replaces it.
StreamingService::StreamingService(const ServiceContext& context)
    : context_(context),
      settings_(Settings{
          .database = (std::filesystem::path(context.bundleDirectory) / "Velmo.db").string()}) {}

std::string StreamingService::summary() const {
    return "the content streaming service: GET /stream/p/<parents>/m/<max ids>/s/<since ids> "
           "(children of each parent from Velmo.db, newest first, as {\"content_items\": [...]})";
}

std::vector<SwitchInfo> StreamingService::switches() const {
    auto all = FaultSwitches::switches();
    all.push_back({"fresh", true, "fresh=N       N newer items per parent now"});
    all.push_back({"interval", true,
                   "interval=S    one more newer item per parent every S seconds (0: none)"});
    all.push_back({"page", true, "page=N        at most N items per parent (default 30)"});
    all.push_back({"empty", false, "empty=1       answer an empty \"content_items\""});
    all.push_back({"db", true, "db=PATH       read this content database instead of Velmo.db"});
    all.push_back({"hijack", false,
                   "hijack=1      add items whose ids are the root's, a feed's, a section's, "
                   "another feed's story's, 0 and -1"});
    all.push_back({"huge-title", true, "huge-title=N  add a new item whose title is N bytes long"});
    return all;
}

void StreamingService::mount(httplib::Server& server) {
    server.Get(kPathPattern, [this](const httplib::Request& request, httplib::Response& response) {
        serve(request, response);
    });
}

std::optional<std::string> StreamingService::applySwitch(const std::string& key,
                                                         const std::string& value) {
    if (key == "fresh" || key == "page") {
        auto count = cli::parseWholeNumber<int>(value);
        // fresh may be 0, but page must be at least 1.
        if (!count || *count < 0 || (key == "page" && *count == 0))
            return key + " wants a count";
        settings_.change([&](Settings& settings) {
            (key == "fresh" ? settings.fresh : settings.page) = *count;
        });
        return std::nullopt;
    }
    if (key == "interval") {
        auto seconds = cli::parseWholeNumber<double>(value);
        if (!seconds || *seconds < 0)
            return std::string("interval wants a number of seconds");
        settings_.change([&](Settings& settings) { settings.interval = *seconds; });
        return std::nullopt;
    }
    if (key == "empty" || key == "hijack") {
        auto on = parseSwitchFlag(value);
        if (!on)
            return key + " wants 1 or 0";
        settings_.change(
            [&](Settings& settings) { (key == "empty" ? settings.empty : settings.hijack) = *on; });
        return std::nullopt;
    }
    if (key == "huge-title") {
        auto bytes = cli::parseWholeNumber<std::size_t>(value);
        // 256 << 20 bytes is 256 MiB, the cap on the single title string that serve builds.
        if (!bytes || *bytes > (std::size_t{256} << 20))
            return std::string("huge-title wants a number of bytes (at most 256 MiB)");
        settings_.change([&](Settings& settings) { settings.hugeTitle = *bytes; });
        return std::nullopt;
    }
    if (key == "db") {
        if (value.empty())
            return std::string("db wants a path");
        settings_.change([&](Settings& settings) { settings.database = value; });
        return std::nullopt;
    }
    // Any other key goes to the shared fault switches, which answer an error text when they do not
    // understand it either.
    return faults_.applyOrRefuse(key, value, name());
}

void StreamingService::keepAsInitial() {
    faults_.keepAsInitial();
    settings_.keepAsInitial();
}

void StreamingService::reset() {
    faults_.reset();
    // Dropping the made items and restarting started_ together keeps due counts and made ids in
    // step. After a reset, newer items are made again above the database's highest id.
    content_.forget();
    settings_.reset();
    std::lock_guard lock(mutex_);
    started_ = std::chrono::steady_clock::now();
}

nlohmann::json StreamingService::describe() const {
    auto out = faults_.describe();
    Settings now = settings_.get();
    out["fresh"] = now.fresh;
    out["interval"] = now.interval;
    out["page"] = now.page;
    out["empty"] = now.empty;
    out["hijack"] = now.hijack;
    out["huge-title"] = now.hugeTitle;
    out["db"] = now.database;
    // due is the fresh count the next request would use.
    out["due"] = freshCount(now);
    out["paths"] = {"/stream/p/<parents>/m/<max ids>/s/<since ids>"};
    return out;
}

int StreamingService::freshCount(const Settings& settings) const {
    double elapsed = 0;
    {
        std::lock_guard lock(mutex_);
        elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    }
    // For example, fresh 2, interval 30 and 95 seconds since start give 2 + floor(95/30) = 5. The
    // time-based part is capped at 1000.
    int byTime =
        settings.interval > 0 ? static_cast<int>(std::floor(elapsed / settings.interval)) : 0;
    return settings.fresh + std::min(byTime, 1000);
}

void StreamingService::serve(const httplib::Request& request, httplib::Response& response) {
    // The plan is taken before parsing. The 400 and 404 answers below return without respond, so
    // this plan's faults are not applied to them.
    FaultPlan plan = faults_.take();
    Settings now = settings_.get();
    std::string body;
    if (plan.garbage) {
        body = kGarbage;
    } else if (!plan.status) {
        auto parents = parseIds(request.matches[1]);
        auto maxIds = parseIds(request.matches[2]);
        auto sinceIds = parseIds(request.matches[3]);
        // The three lists must line up, with the i-th max id and since id bounding the i-th
        // parent.
        if (!parents || !maxIds || !sinceIds || parents->size() != maxIds->size() ||
            parents->size() != sinceIds->size()) {
            response.status = 400;
            response.set_header(kNoteHeader, "bad id lists");
            response.set_content("the id lists must be numbers, one per parent\n", "text/plain");
            return;
        }
        nlohmann::json items = nlohmann::json::array();
        // empty drops only the database items; hijack and huge-title items are still added after
        // it.
        if (!now.empty) {
            std::vector<StreamQuery> queries;
            for (std::size_t i = 0; i < parents->size(); ++i)
                queries.push_back({(*parents)[i], (*maxIds)[i], (*sinceIds)[i]});
            auto found = content_.itemsFor(now.database, queries, freshCount(now), now.page);
            if (!found) {
                response.status = 404;
                response.set_header(kNoteHeader, "no content database at " + now.database);
                response.set_content("no content database\n", "text/plain");
                return;
            }
            items = std::move(*found);
        }
        if (now.hijack) {
            // front() can be used because a successful parse holds at least one id. The extra
            // items are tied to the first parent only.
            for (auto& item : hijackingItems(now.database, parents->front()))
                items.push_back(std::move(item));
        }
        if (now.hugeTitle > 0) {
            // The huge-title item has a fixed id and only the members id, parent_id, title and
            // digest. Its title is hugeTitle copies of 'T'.
            items.push_back({{"id", 999999999},
                             {"parent_id", parents->front()},
                             {"title", std::string(now.hugeTitle, 'T')},
                             {"digest", "huge-title"}});
        }
        body = nlohmann::json{{"content_items", std::move(items)}}.dump();
    }
    respond(plan, request, std::move(body), "application/json", response, context_);
}

}  // namespace velmo::backend
