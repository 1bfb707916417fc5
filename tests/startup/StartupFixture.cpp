/*
 * Builds the fixture behind the startup tests. SQLite helpers write a database with content tables
 * and an optional "blobs" settings row, read a row back as a property list, and count content
 * items. StartupTest owns a local HTTP server that answers two database paths with one shared
 * body; serveDownload writes a database to a scratch file and swaps its bytes in under bodyLock_,
 * which the server thread takes for each request. The constructor writes the bundle's Info.plist
 * and the shipped database before any test starts, and TearDown releases the stall, shuts down the
 * platform and only then the server.
 */
#include "startup/StartupFixture.h"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "Classes/VelmoViewController.h"
#include "platform/PropertyList.h"
#include "support/SqlExec.h"

namespace velmo::testing {

namespace {

void writeText(const std::string& path, const std::string& text) {
    // Binary and truncating, so the file holds exactly the given text and nothing left from
    // earlier contents.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

}  // namespace

void writeConfigDatabase(const std::string& path, const std::optional<Dictionary>& settings,
                         int items, const std::string& row) {
    // Starts from no file, since sqlite3_open would otherwise open the existing database and
    // CREATE TABLE would meet its tables.
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK)
        throw std::runtime_error("open " + path);
    execSql(
        db,
        "CREATE TABLE content_items (id INTEGER PRIMARY KEY, parent_fk INTEGER, detail_fk "
        "INTEGER, component_name TEXT, app_unique_key TEXT, title TEXT, subtitle TEXT, icon_url "
        "TEXT, display_order INTEGER, extra_data TEXT, tags TEXT, digest TEXT, keywords TEXT, "
        "pub_date INTEGER, sort_method INTEGER)");
    execSql(
        db,
        "CREATE TABLE content_item_details (id INTEGER PRIMARY KEY, excerpt TEXT, html_fragment "
        "TEXT, source TEXT, source_url TEXT, image_url TEXT, image_caption TEXT, duration "
        "INTEGER)");
    execSql(db, "CREATE TABLE schema_version (version INTEGER)");
    execSql(db, "INSERT INTO schema_version VALUES (1)");
    // Items are numbered from 1; item 1 has a NULL parent and every other item has parent 1, so
    // items = 4 gives one root, three children and four detail rows.
    for (int i = 1; i <= items; ++i) {
        std::string id = std::to_string(i);
        execSql(
            db,
            "INSERT INTO content_items (id, parent_fk, detail_fk, title, digest, tags) VALUES (" +
                id + ", " + (i == 1 ? std::string("NULL") : "1") + ", " + id + ", 'Story " + id +
                "', 'digest" + id + "', '|topics|news|articles|')");
        execSql(db,
                "INSERT INTO content_item_details (id, excerpt) VALUES (" + id + ", 'Excerpt')");
    }
    // Without settings no blobs table exists at all, which is how tests make a database with no
    // settings.
    if (settings) {
        // Row names are UNIQUE, so each file holds at most one row per name.
        execSql(db, "CREATE TABLE blobs (name VARCHAR(100) UNIQUE NOT NULL, data BLOB NOT NULL)");
        std::string xml = plist::toXml(Value(*settings));
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO blobs VALUES (?, ?)", -1, &statement, nullptr);
        // SQLITE_TRANSIENT makes SQLite copy the name and the XML, so the local strings need not
        // outlive the statement.
        sqlite3_bind_text(statement, 1, row.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_blob(statement, 2, xml.data(), static_cast<int>(xml.size()), SQLITE_TRANSIENT);
        int rc = sqlite3_step(statement);
        sqlite3_finalize(statement);
        // A failed insert throws instead of leaving a database that quietly lacks its settings.
        if (rc != SQLITE_DONE)
            throw std::runtime_error("blob insert failed");
    }
    sqlite3_close(db);
}

// Returns nullopt when the file cannot be opened read-only, when the query cannot be prepared (no
// blobs table) or when no row has that name; otherwise the parse of the last matching row.
std::optional<Value> readSettings(const std::string& path, const std::string& row) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 can hand back a handle even when it fails, so it is closed on this path
        // too.
        sqlite3_close(db);
        return std::nullopt;
    }
    std::optional<Value> result;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT data FROM blobs WHERE name = ?", -1, &statement, nullptr) ==
        SQLITE_OK) {
        sqlite3_bind_text(statement, 1, row.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const char* data = static_cast<const char*>(sqlite3_column_blob(statement, 0));
            int size = sqlite3_column_bytes(statement, 0);
            // An empty blob comes back as a null pointer, replaced here by an empty literal so the
            // view never starts at null.
            result = plist::parse(std::string_view(data ? data : "", size));
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return result;
}

// Returns -1 for a missing file, a file that cannot be opened or one without a content_items
// table; otherwise the number of rows.
int countContentItems(const std::string& path) {
    if (!std::filesystem::exists(path))
        return -1;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return -1;
    }
    int count = -1;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM content_items", -1, &statement, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        count = sqlite3_column_int(statement, 0);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return count;
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// ---- Fixture ----

StartupTest::StartupTest() {
    // Both paths share one handler, which counts the request, then holds its answer while stall_
    // is set, for at most 30 seconds, so a test can keep a download in flight.
    server_ = std::make_unique<LocalServer>([this](httplib::Server& server) {
        auto serve = [this](const httplib::Request& request, httplib::Response& response) {
            ++requests_;
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (stall_ && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // body_ and lastPath_ are shared with serveDownload and lastRequestPath on the test
            // thread, so all three take this lock.
            std::lock_guard guard(bodyLock_);
            lastPath_ = request.path;
            // Until serveDownload supplies a body, every download answers 404.
            if (body_.empty()) {
                response.status = 404;
                return;
            }
            response.set_content(body_, "application/octet-stream");
        };
        server.Get("/Velmo.db", serve);
        server.Get("/other.db", serve);
    });
    // The bundle version written here is the one noFirstUseScreens stores as the last version
    // seen.
    writeText(bundle_.file("Info.plist"),
              plist::toXml(Value(Dictionary{{"CFBundleName", Value("Velmo")},
                                            {"CFBundleVersion", Value(kBundleVersion)}})));
    writeShipped(shippedSettings());
}

void StartupTest::adjustOptions(platform::HeadlessOptions& options) {
    options.bundleDirectory = bundle_.path();
    // File modification dates are real; the virtual clock starts at the real
    // time so that freshness compares like with like.
    options.startDate =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
            .count() +
        clockOffset_;
}

void StartupTest::TearDown() {
    stall_ = false;  // a stalled answer lets the server stop
    // The application goes with the platform, before the server.
    HeadlessTest::TearDown();
    server_.reset();
}

// A null syncPeriod leaves SyncPeriod out; the database URL always points at this fixture's
// server, and the "Shipped" section lets tests tell shipped values from downloaded ones.
Dictionary StartupTest::shippedSettings(Value syncPeriod) const {
    Dictionary database{{"DatabaseURL", Value(server_->url("/Velmo.db"))}};
    if (!syncPeriod.isNull())
        database.set("SyncPeriod", syncPeriod);
    return Dictionary{
        {"ConfigDatabase", Value(database)},
        {"Reachability", Value(Dictionary{{"TestHost", Value("127.0.0.1")}})},
        {"Shipped", Value(Dictionary{{"OnlyShipped", Value(1)}, {"Both", Value("shipped")}})},
    };
}

void StartupTest::writeShipped(const std::optional<Dictionary>& settings, int items) {
    writeConfigDatabase(shippedPath(), settings, items);
}

void StartupTest::serveDownload(const std::optional<Dictionary>& settings, int items) {
    // The bytes are read into memory before the scratch directory goes, so the served body does
    // not depend on the file.
    TempDir scratch("velmo-download");
    std::string path = scratch.file("download.db");
    writeConfigDatabase(path, settings, items);
    std::lock_guard guard(bodyLock_);
    body_ = fileBytes(path);
}

std::string StartupTest::lastRequestPath() const {
    std::lock_guard guard(bodyLock_);
    return lastPath_;
}

// Creates a new delegate and runs the start in the platform's order: finish launching, then become
// active.
std::shared_ptr<VelmoAppDelegate> StartupTest::launch(Dictionary launchOptions) {
    auto delegate = VelmoAppDelegate::create();
    delegate->applicationDidFinishLaunching(launchOptions);
    delegate->applicationDidBecomeActive();
    return delegate;
}

void StartupTest::restartProcess(std::shared_ptr<VelmoAppDelegate>& delegate) {
    // Clears the caller's own pointer, so no reference to the old delegate survives into the new
    // platform.
    delegate.reset();
    // The application's objects go with the old platform's context.
    restartPlatform();
}

// The main screen counts as shown only when it is the first entry of the stack and nothing is
// presented over it, such as the loading screen.
bool StartupTest::mainScreenShown() {
    auto names = stack();
    return !names.empty() && names.front() == "VelmoViewController" && presented().empty();
}

// Titles of every alert shown so far, in the order the host logged them.
std::vector<std::string> StartupTest::alertTitles() {
    std::vector<std::string> titles;
    for (const auto& event : host().eventsOfKind(ui::ScreenEvent::Kind::AlertShown)) {
        titles.push_back(event.title);
    }
    return titles;
}

}  // namespace velmo::testing
