// The import of a configuration database into the content database, for
// 20,000 and 100,000 items, side by side with the same statements run by the
// sqlite3 shell on an identical content database.
//
// The configuration databases come from velmo-make-db (--items N --seed 1)
// when it has been built; otherwise the benchmark writes them itself with the
// same schema.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "Classes/Database/WritableDatabaseManager.h"
#include "platform/Files.h"
#include "qxkernel/Database/QXDatabaseManager.h"
#include "support/BenchPrograms.h"
#include "support/SqlExec.h"
#include "support/TempDir.h"

namespace {

using velmo::QXDatabaseManager;
using velmo::WritableDatabaseManager;
using velmo::testing::execSql;
using velmo::testing::generateDatabase;
using velmo::testing::runProgram;

// The statements of the import, as the content database runs them.
constexpr const char* kImportScript =
    "ATTACH DATABASE '%s' AS source;\n"
    "begin exclusive transaction;\n"
    "delete from main.content_items;\n"
    "delete from main.content_item_details;\n"
    "insert or replace into main.content_items (id, parent_fk, detail_fk, component_name, "
    "app_unique_key, title, subtitle, icon_url, display_order, extra_data, tags, digest, "
    "keywords, pub_date, sort_method) select id, parent_fk, detail_fk, component_name, "
    "app_unique_key, title, subtitle, icon_url, display_order, extra_data, tags, digest, "
    "keywords, pub_date, sort_method from source.content_items;\n"
    "insert or replace into main.content_item_details (id, excerpt, html_fragment, source, "
    "source_url, image_url, image_caption, duration) select id, excerpt, html_fragment, source, "
    "source_url, image_url, image_caption, duration from source.content_item_details;\n"
    "insert or replace into main.schema_version (version) select version from "
    "source.schema_version;\n"
    "commit transaction;\n"
    "detach database source;\n"
    "vacuum;\n";

// The same schema, with items of a plausible size (a detail for most items).
void writeOwnDatabase(const std::string& path, int items) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // Tables carry every column the import script names, plus the blobs table; the journal is off
    // and the whole creation stays in one transaction, committed below.
    execSql(
        db,
        "PRAGMA journal_mode=OFF; BEGIN;"
        "CREATE TABLE content_items (id INTEGER PRIMARY KEY, parent_fk INTEGER, detail_fk "
        "INTEGER, component_name TEXT, app_unique_key TEXT, title TEXT, subtitle TEXT, icon_url "
        "TEXT, display_order INTEGER, extra_data TEXT, tags TEXT, digest TEXT, keywords TEXT, "
        "pub_date INTEGER, sort_method INTEGER );"
        "CREATE TABLE content_item_details (id INTEGER PRIMARY KEY, excerpt TEXT, html_fragment "
        "TEXT, source TEXT, source_url TEXT, image_url TEXT, image_caption TEXT, duration "
        "INTEGER);"
        "CREATE TABLE schema_version (version INTEGER); INSERT INTO schema_version VALUES (1);"
        "CREATE TABLE 'blobs' ( 'name' VARCHAR(100) UNIQUE NOT NULL, 'data' BLOB NOT NULL );");
    // The recursive counter yields 1 through items; item 1 gets a null parent_fk and every other
    // item parent 1, and detail_fk equals the item's own id. Each item row then gets a detail row
    // of the same id, its html_fragment 1200 hex characters from 600 random bytes plus the seven
    // of the paragraph tags, 1207 in all.
    execSql(db,
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                std::to_string(items) +
                ") INSERT INTO content_items SELECT i, CASE WHEN i = 1 THEN NULL ELSE 1 END, i, "
                "'article', '', 'Story ' || i, 'Subtitle ' || i, 'https://img.example/' || i, "
                "i, '{}', '|news|world|', hex(randomblob(16)), '|a|b|', 1797000000 + i, 0 FROM n;"
                "INSERT INTO content_item_details SELECT id, 'Excerpt ' || id, '<p>' || "
                "hex(randomblob(600)) || '</p>', 'Source', 'https://news.example/' || id, "
                "icon_url, 'Caption', 0 FROM content_items;");
    // Ends the transaction opened in the first statement; closing the connection with it still
    // open would roll back every row.
    execSql(db, "COMMIT");
    sqlite3_close(db);
}

// Everything one size needs, made once per process.
struct Setup {
    // Kept for the life of the process, so the generated files are made once per size.
    velmo::testing::TempDir dir{"velmo-bench-import"};
    std::string source;
    std::shared_ptr<QXDatabaseManager> sourceManager;
    std::shared_ptr<WritableDatabaseManager> content;
    std::string shellContent;
    std::string script;
    // Which generator made the source, shown as each benchmark's label.
    std::string origin;

    explicit Setup(int items) {
        source = dir.file("config.db");
        // On failure, whatever partial file the external generator left is removed before this
        // process writes the database itself.
        if (generateDatabase(source, items)) {
            origin = "velmo-make-db";
        } else {
            velmo::platform::files::remove(source);
            writeOwnDatabase(source, items);
            origin = "own generator";
        }
        sourceManager = QXDatabaseManager::initWithPath(source);
        // Opened by the import benchmark, while the shell works on a separate file so neither run
        // sees the other's rows.
        content = WritableDatabaseManager::initWithPath(dir.file("content.db"));
        // The shell's content database: made the same way (tables, WAL mode).
        shellContent = dir.file("shell-content.db");
        // The returned manager is dropped at once; only the file it leaves behind is used by the
        // shell.
        WritableDatabaseManager::initWithPath(shellContent);
        script = dir.file("import.sql");
        char buffer[4096];
        // The single %s in the script becomes the source path, so the shell attaches the same
        // configuration database that the manager reads.
        std::snprintf(buffer, sizeof buffer, kImportScript, source.c_str());
        velmo::platform::files::writeAtomically(script, buffer);
        // A failed open of either database stops setup with an exception rather than letting the
        // benchmarks run on nothing.
        if (!content || !sourceManager->database())
            throw std::runtime_error("setup failed");
    }
};

// Keyed by item count, so 20000 and 100000 each get their own directory and databases, built on
// first request; the unique pointer keeps each Setup at a fixed address.
Setup& setupFor(int items) {
    static std::map<int, std::unique_ptr<Setup>> setups;
    auto& slot = setups[items];
    if (!slot)
        slot = std::make_unique<Setup>(items);
    return *slot;
}

void BM_ImportContentDatabase(benchmark::State& state) {
    Setup& setup = setupFor(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Every iteration imports into the same content database, so later iterations start from
        // the rows the earlier one left.
        if (!setup.content->importDataFromDatabase(*setup.sourceManager)) {
            state.SkipWithError("import failed");
            break;
        }
    }
    state.SetLabel(setup.origin);
    // Counts rows after the last iteration; a failed query or empty result reports 0 items.
    auto rows = setup.content->executeQuery("select count(*) as n from content_items");
    state.counters["items"] =
        rows && rows->next() ? static_cast<double>(rows->longForColumn("n")) : 0;
}

void BM_ImportSqliteShell(benchmark::State& state) {
    Setup& setup = setupFor(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The shell runs with -bail, so the first failing statement gives a nonzero exit and the
        // benchmark skips.
        if (runProgram({"sqlite3", "-bail", setup.shellContent}, setup.script) != 0) {
            state.SkipWithError("sqlite3 shell failed (is it installed?)");
            break;
        }
    }
    state.SetLabel(setup.origin);
}

}  // namespace

// Each Arg reaches the benchmark as state.range(0) and selects the Setup of that item count; five
// fixed iterations keep the slow imports short.
BENCHMARK(BM_ImportContentDatabase)
    ->Arg(20000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(BM_ImportSqliteShell)
    ->Arg(20000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
