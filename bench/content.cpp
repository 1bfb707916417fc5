// The content store on the 100,000-item database: the tag filter of a feed
// and a two-word search (through the search index, beside the floor: an
// FTS5 trigram index holding the same texts, its rows read through the C
// API, and the LIKE statement alone), each side by side with the same SQL run by the
// sqlite3 shell (whose own processor time is reported as "shell_cpu_ms")
// and through the SQLite C API in this process (the floor: every column of
// every row read once by index, nothing kept),
// the dictionary form of a story with its JSON text, saving 500
// streamed items, and the story addresses of a feed's rows that the list's
// duplicate rule reads: together (a few statements of ids and addresses)
// beside the details read one by one (a statement a row, as the rows read
// them on their own).
//
// The configuration database comes from velmo-make-db (--items 100000
// --seed 1), built in this build directory or in build/; it is imported
// into a content database with WritableDatabaseManager.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Classes/Database/ContentItem.h"
#include "Classes/Database/ContentItemDAO.h"
#include "Classes/Database/WritableDatabaseManager.h"
#include "platform/Files.h"
#include "platform/Json.h"
#include "qxkernel/Database/QXDatabaseManager.h"
#include "qxkernel/Utility/QXFormat.h"
#include "support/BenchPrograms.h"
#include "support/TempDir.h"

namespace {

using namespace velmo;

constexpr int kItems = 100000;
constexpr const char* kFeed = "worldnews";
constexpr const char* kSearchTerm = "harbor cleanup";

// The statement with its bound values written in as literals, for the shell
// (the values are the benchmark's own).
std::string withLiterals(const ContentItemStatement& statement) {
    std::string sql;
    std::size_t next = 0;
    for (char c : statement.sql) {
        if (c == '?' && next < statement.arguments.size()) {
            sql += "'" + statement.arguments[next++].stringValue() + "'";
        } else {
            sql += c;
        }
    }
    return sql + ";\n";
}

struct Setup {
    testing::TempDir dir{"velmo-bench-content"};
    std::shared_ptr<WritableDatabaseManager> content;
    std::shared_ptr<ContentItem> feed;
    ContentItemFilter tagFilter;
    ContentItemFilter searchFilter;
    std::string tagScript;
    std::string searchScript;
    std::shared_ptr<ContentItem> story;
    ContentItemList streamed;
    ContentItemStatement floorSearch;

    void buildFloorIndex() const;

    Setup() {
        content = testing::generatedContentDatabase(dir.path(), kItems);

        buildFloorIndex();
        // After the floor's table: a later schema change would leave it stale.
        if (!content->buildSearchIndex())
            throw std::runtime_error("the search index was not built");

        ContentItemDAO dao(content);
        feed = dao.contentItemForAppUniqueKey(kFeed);
        if (!feed)
            throw std::runtime_error("no feed");
        tagFilter.parentContentItem = feed;
        tagFilter.includedTags = {"topics", kFeed, "articles"};
        searchFilter.parentContentItem = feed;
        searchFilter.searchTerm = kSearchTerm;
        tagScript = dir.file("tags.sql");
        searchScript = dir.file("search.sql");
        platform::files::writeAtomically(
            tagScript, withLiterals(ContentItemDAO::filterStatementForParams(tagFilter)));
        platform::files::writeAtomically(
            searchScript, withLiterals(ContentItemDAO::filterStatementForParams(searchFilter)));

        floorSearch.sql = velmo::format(
            "SELECT * FROM content_items ci LEFT OUTER JOIN content_item_details cid ON "
            "ci.detail_fk = cid.id WHERE parent_fk = %d AND ci.id IN (SELECT rowid FROM "
            "search_floor WHERE search_floor MATCH ?)",
            feed->pk());
        floorSearch.arguments.emplace_back("\"harbor\" AND \"cleanup\"");

        auto articles = dao.contentItemsWithParams(tagFilter);
        if (articles.empty() || !articles.front()->detail())
            throw std::runtime_error("no story with a detail");
        story = articles.front();

        // Streamed items as the streaming service sends them, with bodies of
        // a usual size; their ids lie above the generated ones.
        const std::string body(1500, 'x');
        for (int i = 0; i < 500; ++i) {
            streamed.push_back(ContentItem::initWithDictionary({
                {"id", 10'000'000 + i},
                {"parent_id", feed->pk()},
                {"title", "Streamed story " + std::to_string(i)},
                {"component_name", "detail"},
                {"digest", "streamed-" + std::to_string(i)},
                {"icon_url", "/media/images/worldnews/streamed-thumb.jpg"},
                {"tags", "|topics|worldnews|articles|"},
                {"pub_date", 1797000000 + i},
                {"excerpt", "An excerpt of the streamed story."},
                {"html_fragment", "<p>" + body + "</p>"},
                {"source_url", "/news/worldnews/" + std::to_string(i)},
                {"image_url", "/media/images/worldnews/streamed.jpg"},
            }));
            streamed.back()->setDatabase(content);
        }
    }
};

// The floor: a plain FTS5 trigram table of the searched texts.
void Setup::buildFloorIndex() const {
    sqlite3* db = nullptr;
    sqlite3_open(content->path().c_str(), &db);
    const char* sql =
        "CREATE VIRTUAL TABLE search_floor USING fts5(title, subtitle, excerpt, html_fragment, "
        "image_caption, tokenize='trigram');"
        "INSERT INTO search_floor (rowid, title, subtitle, excerpt, html_fragment, image_caption) "
        "SELECT ci.id, ci.title, ci.subtitle, cid.excerpt, cid.html_fragment, cid.image_caption "
        "FROM content_items ci LEFT OUTER JOIN content_item_details cid ON ci.detail_fk = cid.id;";
    char* error = nullptr;
    const int status = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    if (status != SQLITE_OK)
        throw std::runtime_error("the floor index was not built: " + message);
}

Setup& setup() {
    static Setup instance;
    return instance;
}

// Times one filter through the DAO and reports how many rows it returned.
void measureDaoQuery(benchmark::State& state, const ContentItemFilter& filter) {
    Setup& s = setup();
    ContentItemDAO dao(s.content);
    std::size_t rows = 0;
    for (auto _ : state) {
        auto items = dao.contentItemsWithParams(filter);
        rows = items.size();
        benchmark::DoNotOptimize(items);
    }
    state.counters["rows"] = static_cast<double>(rows);
}

// Times the same query as a script fed to the sqlite3 shell, for comparison.
void measureShellQuery(benchmark::State& state, const std::string& script) {
    Setup& s = setup();
    double childCpu = 0;
    for (auto _ : state) {
        if (testing::runProgram({"sqlite3", "-bail", s.content->path()}, script, &childCpu) != 0) {
            state.SkipWithError("sqlite3 shell failed (is it installed?)");
            break;
        }
    }
    // The shell's own processor time per run (the CPU column shows only ours).
    state.counters["shell_cpu_ms"] =
        state.iterations() ? childCpu * 1000 / static_cast<double>(state.iterations()) : 0;
}

// Times the statement through the C API on a connection of its own: each
// column of each row read once by index (its text, its type), nothing kept.
void measureCApiQuery(benchmark::State& state, const ContentItemStatement& statement) {
    Setup& s = setup();
    sqlite3* db = nullptr;
    sqlite3_open_v2(s.content->path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(db, statement.sql.c_str(), -1, &query, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    std::size_t rows = 0;
    for (auto _ : state) {
        sqlite3_reset(query);
        for (std::size_t i = 0; i < statement.arguments.size(); ++i) {
            const std::string text = statement.arguments[i].stringValue();
            sqlite3_bind_text(query, static_cast<int>(i + 1), text.c_str(), -1, SQLITE_TRANSIENT);
        }
        rows = 0;
        std::size_t bytes = 0;
        const int columns = sqlite3_column_count(query);
        while (sqlite3_step(query) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < columns; ++c) {
                if (sqlite3_column_type(query, c) == SQLITE_INTEGER)
                    bytes += static_cast<std::size_t>(sqlite3_column_int64(query, c) & 1);
                else if (sqlite3_column_text(query, c))
                    bytes += static_cast<std::size_t>(sqlite3_column_bytes(query, c));
            }
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["rows"] = static_cast<double>(rows);
    sqlite3_finalize(query);
    sqlite3_close(db);
}

void BM_TagFilterOfAFeed(benchmark::State& state) {
    measureDaoQuery(state, setup().tagFilter);
}

void BM_TagFilterSqliteShell(benchmark::State& state) {
    measureShellQuery(state, setup().tagScript);
}

void BM_TagFilterCApi(benchmark::State& state) {
    measureCApiQuery(state, ContentItemDAO::filterStatementForParams(setup().tagFilter));
}

void BM_TwoWordSearch(benchmark::State& state) {
    measureDaoQuery(state, setup().searchFilter);
}

void BM_TwoWordSearchFts5Floor(benchmark::State& state) {
    measureCApiQuery(state, setup().floorSearch);
}

void BM_TwoWordSearchLikeOnlyCApi(benchmark::State& state) {
    measureCApiQuery(state, ContentItemDAO::filterStatementForParams(setup().searchFilter));
}

void BM_TwoWordSearchSqliteShell(benchmark::State& state) {
    measureShellQuery(state, setup().searchScript);
}

void BM_StoryDictionaryFormAndJson(benchmark::State& state) {
    Setup& s = setup();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = json::write(Value(s.story->convertToDictionary(true)));
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

// Times reading the details of the feed's rows, freshly queried for each
// round (not timed), with `read`.
template <class Read>
void measureFeedDetails(benchmark::State& state, Read read) {
    Setup& s = setup();
    ContentItemDAO dao(s.content);
    std::size_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto items = dao.contentItemsWithParams(s.tagFilter);
        rows = items.size();
        state.ResumeTiming();
        read(dao, items);
        benchmark::DoNotOptimize(items);
    }
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_FeedStoryAddressesTogether(benchmark::State& state) {
    measureFeedDetails(state, [](const ContentItemDAO& dao, const ContentItemList& items) {
        benchmark::DoNotOptimize(dao.sourceUrlsOfUnreadDetails(items));
    });
}

void BM_FeedDetailsOneByOne(benchmark::State& state) {
    measureFeedDetails(state, [](const ContentItemDAO&, const ContentItemList& items) {
        for (const auto& item : items)
            benchmark::DoNotOptimize(item->detail());
    });
}

void BM_Save500StreamedItems(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        if (!s.content->saveContentItems(s.streamed)) {
            state.SkipWithError("save failed");
            break;
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 500);
}

}  // namespace

BENCHMARK(BM_TagFilterOfAFeed)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TagFilterSqliteShell)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TagFilterCApi)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TwoWordSearch)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TwoWordSearchFts5Floor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TwoWordSearchLikeOnlyCApi)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TwoWordSearchSqliteShell)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StoryDictionaryFormAndJson)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FeedStoryAddressesTogether)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FeedDetailsOneByOne)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Save500StreamedItems)->Unit(benchmark::kMillisecond)->UseRealTime();
