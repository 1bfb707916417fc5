// The downloaded body turned into the database file, a slice at a time:
// inflated when compressed, kept as received otherwise, and no file left
// behind when it is too large, cancelled or unreadable.

#include <gtest/gtest.h>

#include <zlib.h>

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "qxkernel/Database/QXDownloadBody.h"
#include "qxkernel/Utility/QXGzip.h"
#include "support/TempDir.h"

namespace velmo::testing {
namespace {

std::string zlibCompressed(const std::string& data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size,
             reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()));
    out.resize(size);
    return out;
}

TEST(DownloadedDatabaseFile, InflatesOrKeepsTheBodyAndLeavesNothingWhenItStops) {
    // Larger than one slice, so the stream is read and written in pieces.
    std::string database = "SQLite format 3";
    database.push_back('\0');
    for (int i = 0; database.size() < 700 * 1024; ++i)
        database += "row " + std::to_string(i) + ";";
    const std::string gzipped = *gzipDeflate(database);
    const std::string cutShort = gzipped.substr(0, gzipped.size() / 2);

    struct Case {
        const char* name;
        std::string body;
        std::uint64_t limit;
        bool cancelled;
        InflateOutcome outcome;
        std::optional<std::string> written;  // none: no file
    };
    const std::vector<Case> cases{
        {"gzip", gzipped, 1 << 30, false, InflateOutcome::Inflated, database},
        {"zlib", zlibCompressed(database), 1 << 30, false, InflateOutcome::Inflated, database},
        {"plain database", database, 1 << 30, false, InflateOutcome::NotCompressed, database},
        {"gzip cut short is kept as received", cutShort, 1 << 30, false,
         InflateOutcome::NotCompressed, cutShort},
        {"past the limit", gzipped, 64 * 1024, false, InflateOutcome::TooLarge, std::nullopt},
        {"cancelled", gzipped, 1 << 30, true, InflateOutcome::Cancelled, std::nullopt},
    };
    TempDir dir("velmo-download-file");
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const std::string body = dir.file("body"), out = dir.file("out.db");
        ASSERT_TRUE(platform::files::writeAtomically(body, each.body));
        std::atomic<bool> cancelled{each.cancelled};
        EXPECT_EQ(writeDownloadedDatabase(body, out, each.limit, &cancelled), each.outcome);
        EXPECT_EQ(platform::files::read(out), each.written);
        platform::files::remove(out);
    }
    EXPECT_EQ(writeDownloadedDatabase(dir.file("missing"), dir.file("out.db"), 1 << 30),
              InflateOutcome::Unwritable);
    EXPECT_FALSE(platform::files::exists(dir.file("out.db")));
}

}  // namespace
}  // namespace velmo::testing
