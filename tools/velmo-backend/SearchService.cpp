/*
 * Answers a search API from a SQLite content database. serve records the query, validates size and
 * takes a fault plan; unless that plan gives a status or garbage, it runs search. search opens the
 * database read-only, scans every titled story, and keeps those whose lowercased title or excerpt
 * contains every query word. hitOf builds each hit from fixed column positions of kStories and
 * keeps only the requested return-fields; the hits are then ranked by relevance and cut to size.
 * settings_ holds the database path, which the db switch can replace, and queries_ keeps the
 * recent query strings under mutex_.
 */
#include "SearchService.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>

#include "CommandLineArguments.h"
#include "RequestLog.h"
#include "SqliteJson.h"

namespace velmo::backend {
namespace {

// The text stops partway through an object, so any JSON parser fails on it.
constexpr const char* kGarbageHits = "{\"hits\": {\"found\": 1, \"hit\": [{\"id\": \"1\", not JSON";
// Column positions matter: hitOf and search read by index (title 4, excerpt 13), so reordering
// this list means renumbering every putText, textAt and sqlite3_column call.
constexpr const char* kStories =
    "select i.id, i.parent_fk, i.component_name, i.app_unique_key, i.title, i.subtitle, "
    "i.icon_url, i.extra_data, i.tags, i.digest, i.keywords, i.pub_date, i.sort_method, "
    "d.excerpt, d.html_fragment, d.source, d.source_url, d.image_url, d.image_caption "
    "from content_items i join content_item_details d on d.id = i.detail_fk "
    "where i.title is not null";

// tolower works byte by byte, so letters encoded in more than one byte are not folded.
std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Lowercases the query, then splits it on whitespace. An all-blank query gives no words, which
// search treats as matching nothing.
std::vector<std::string> wordsOf(const std::string& query) {
    std::vector<std::string> words;
    std::istringstream in(lowercase(query));
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

struct Found {
    int relevance;
    nlohmann::json hit;
};

// The hit of the row, every data value an array.
nlohmann::json hitOf(sqlite3_stmt* row, int relevance, const std::vector<std::string>& fields) {
    // inner and resources are dumped to strings below, so data and resources arrive as one-element
    // arrays holding JSON text.
    nlohmann::json inner = nlohmann::json::object();
    putText(inner, "subtitle", row, 5);
    putText(inner, "digest", row, 9);
    putText(inner, "excerpt", row, 13);
    putText(inner, "extra_data", row, 7);
    if (sqlite3_column_type(row, 12) != SQLITE_NULL)
        inner["sort_method"] = sqlite3_column_int64(row, 12);
    if (sqlite3_column_type(row, 1) != SQLITE_NULL)
        inner["parent_fk"] = sqlite3_column_int64(row, 1);
    nlohmann::json resources = nlohmann::json::object();
    putText(resources, "component_name", row, 2);
    putText(resources, "app_unique_key", row, 3);
    putText(resources, "icon_url", row, 6);
    putText(resources, "image_url", row, 17);
    putText(resources, "image_caption", row, 18);
    putText(resources, "source", row, 15);
    putText(resources, "source_url", row, 16);

    auto one = [](nlohmann::json value) { return nlohmann::json::array({std::move(value)}); };
    auto empty = nlohmann::json::array();
    // When their column is NULL, html_fragment, keywords and tags become empty arrays, while
    // pub_date and title always hold one element.
    nlohmann::json all = {
        {"data", one(inner.dump())},
        {"html_fragment",
         sqlite3_column_type(row, 14) == SQLITE_NULL ? empty : one(textAt(row, 14))},
        {"keywords", sqlite3_column_type(row, 10) == SQLITE_NULL ? empty : one(textAt(row, 10))},
        {"pub_date", one(std::to_string(sqlite3_column_int64(row, 11)))},
        {"resources", one(resources.dump())},
        {"tags", sqlite3_column_type(row, 8) == SQLITE_NULL ? empty : one(textAt(row, 8))},
        {"text_relevance", one(std::to_string(relevance))},
        {"title", one(textAt(row, 4))},
    };
    nlohmann::json data = nlohmann::json::object();
    // Only names that were both requested and built here are returned. Unknown names are ignored,
    // and an empty return-fields gives an empty data object.
    for (const auto& field : fields) {
        if (all.contains(field))
            data[field] = all[field];
    }
    return {{"id", std::to_string(sqlite3_column_int64(row, 0))}, {"data", std::move(data)}};
}

// The matching stories, most relevant first; none when the database cannot
// be read.
std::optional<std::vector<Found>> search(const std::string& path,
                                         const std::vector<std::string>& words,
                                         const std::vector<std::string>& fields) {
    sqlite3* db = nullptr;
    // The handle is closed even when opening fails, because sqlite3_open_v2 can still return one;
    // closing a null handle does nothing.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return std::nullopt;
    }
    sqlite3_stmt* statement = nullptr;
    std::vector<Found> found;
    // If the statement fails to prepare, as with a database lacking these tables, the result is an
    // empty list rather than nullopt. serve then reports "no results" rather than "no content
    // database".
    if (sqlite3_prepare_v2(db, kStories, -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const std::string title = lowercase(textAt(statement, 4));
            const std::string excerpt = lowercase(textAt(statement, 13));
            int relevance = 0;
            // all starts false when there are no words, so an empty query finds nothing. Each word
            // scores 10 if it is in the title plus 1 if it is in the excerpt. For example, "storm
            // city" with both words in the title and only storm in the excerpt scores 11 + 10 =
            // 21.
            bool all = !words.empty();
            for (const auto& word : words) {
                const bool inTitle = title.find(word) != std::string::npos;
                const bool inExcerpt = excerpt.find(word) != std::string::npos;
                all = all && (inTitle || inExcerpt);
                relevance += (inTitle ? 10 : 0) + (inExcerpt ? 1 : 0);
            }
            if (all)
                found.push_back({relevance, hitOf(statement, relevance, fields)});
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    // stable_sort keeps the database's row order among stories of equal relevance.
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.relevance > b.relevance; });
    return found;
}

// Empty pieces from doubled or trailing commas are dropped: "title,,tags," gives title and tags.
std::vector<std::string> fieldsOf(const std::string& text) {
    std::vector<std::string> fields;
    std::istringstream in(text);
    for (std::string field; std::getline(in, field, ',');) {
        if (!field.empty())
            fields.push_back(field);
    }
    return fields;
}

}  // namespace

// The default database is Velmo.db in the bundle directory.
SearchService::SearchService(const ServiceContext& context)
    : context_(context),
      settings_(Settings{
          .database = (std::filesystem::path(context.bundleDirectory) / "Velmo.db").string()}) {}

std::string SearchService::summary() const {
    return "the search domain: GET /search/2011-02-01/search?q=<words>&size=<n>&return-fields=... "
           "(stories of Velmo.db holding every word, as hits; 404 when none)";
}

std::vector<SwitchInfo> SearchService::switches() const {
    auto all = FaultSwitches::switches();
    all.push_back({"db", true, "db=PATH       search this content database instead of Velmo.db"});
    return all;
}

void SearchService::mount(httplib::Server& server) {
    server.Get(kPath, [this](const httplib::Request& request, httplib::Response& response) {
        serve(request, response);
    });
}

std::optional<std::string> SearchService::applySwitch(const std::string& key,
                                                      const std::string& value) {
    // Any non-empty path is accepted without checking that it exists. A bad path shows up later as
    // a 404 with the note "no content database".
    if (key == "db") {
        if (value.empty())
            return std::string("db wants a path");
        settings_.change([&](Settings& settings) { settings.database = value; });
        return std::nullopt;
    }
    return faults_.applyOrRefuse(key, value, name());
}

void SearchService::keepAsInitial() {
    faults_.keepAsInitial();
    settings_.keepAsInitial();
}

void SearchService::reset() {
    faults_.reset();
    settings_.reset();
    std::lock_guard lock(mutex_);
    queries_.clear();
}

nlohmann::json SearchService::describe() const {
    auto out = faults_.describe();
    out["db"] = settings_.get().database;
    out["paths"] = {kPath};
    std::lock_guard lock(mutex_);
    out["queries"] = nlohmann::json(std::vector<std::string>(queries_.begin(), queries_.end()));
    return out;
}

void SearchService::serve(const httplib::Request& request, httplib::Response& response) {
    // A missing q reads as an empty string, and the query is recorded before size is checked, so
    // rejected requests still appear in describe's queries.
    const std::string query = request.get_param_value("q");
    {
        std::lock_guard lock(mutex_);
        queries_.push_back(query);
        while (queries_.size() > kKeptQueries)
            queries_.pop_front();
    }
    // A missing or non-numeric size, or one of 0 or less, gets a 400 before faults_.take is
    // called.
    auto size = cli::parseWholeNumber<int>(request.get_param_value("size"));
    if (!size || *size <= 0) {
        response.status = 400;
        response.set_header(kNoteHeader, "bad size");
        response.set_content("size must be a positive number\n", "text/plain");
        return;
    }
    FaultPlan plan = faults_.take();
    std::string body;
    // A garbage plan wins over a status. A status plan skips the search and leaves the body empty
    // for respond.
    if (plan.garbage) {
        body = kGarbageHits;
    } else if (!plan.status) {
        std::vector<std::string> fields = fieldsOf(request.get_param_value("return-fields"));
        auto found = search(settings_.get().database, wordsOf(query), fields);
        // An empty result and an unreadable database both become 404; only the note tells them
        // apart.
        if (!found || found->empty()) {
            plan.status = 404;
            response.set_header(kNoteHeader, found ? "no results" : "no content database");
        } else {
            nlohmann::json hits = nlohmann::json::array();
            // found gives the total number of matches, while hit holds at most size of them: 7
            // matches with size=3 give found 7 and three hits.
            for (std::size_t i = 0; i < found->size() && i < static_cast<std::size_t>(*size); ++i)
                hits.push_back(std::move((*found)[i].hit));
            body = nlohmann::json{{"rank", "-text_relevance"},
                                  {"match-expr", "(label '" + query + "')"},
                                  {"hits", {{"found", found->size()}, {"start", 0}, {"hit", hits}}}}
                       .dump();
        }
    }
    respond(plan, request, std::move(body), "application/json", response, context_);
}

}  // namespace velmo::backend
