// The sample backend: the configuration database as shipped, plain and
// gzip-compressed, and the switches that make it misbehave.

#include <gtest/gtest.h>
#include <httplib.h>
#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

#include "RunnerHarness.h"
#include "SampleBackendTest.h"

namespace velmo::testing {
namespace {

// Reads the whole file as raw bytes; a missing file gives an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Adding 16 to windowBits 15 makes zlib expect a gzip header. Inflation runs in 16 KiB chunks
// while inflate returns Z_OK. The result is empty unless the stream reached Z_STREAM_END, so
// truncated or corrupt input gives "".
std::string gunzip(const std::string& bytes) {
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 16) != Z_OK)
        return {};
    std::string out;
    char chunk[16384];
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        result = inflate(&stream, Z_NO_FLUSH);
        // Appends only the bytes this round actually produced.
        out.append(chunk, sizeof chunk - stream.avail_out);
    }
    inflateEnd(&stream);
    return result == Z_STREAM_END ? out : std::string();
}

// The answer's status, -1 when the request failed.
int statusOf(httplib::Client& client, const char* path) {
    auto answer = client.Get(path);
    return answer ? answer->status : -1;
}

// The shipped database inside the bundle, which the backend serves by default.
const std::string kBundleDatabase = std::string(VELMO_BUNDLE_DIR) + "/Velmo.db";

class BackendTest : public SampleBackendTest {
  protected:
    // Posts switches to the configuration control endpoint and checks the status, naming the query
    // and body on failure.
    void control(const std::string& query, int expectedStatus = 200) {
        auto answer = client().Post(("/_control/config?" + query).c_str());
        ASSERT_TRUE(answer) << query;
        EXPECT_EQ(answer->status, expectedStatus) << query << ": " << answer->body;
    }
};

TEST_F(BackendTest, ServesTheBundleDatabaseAsItIsAndGzipCompressed) {
    const std::string shipped = readFile(kBundleDatabase);
    ASSERT_TRUE(shipped.starts_with("SQLite format 3")) << "the bundle has no Velmo.db";

    auto plain = client().Get("/config/Velmo.db");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->status, 200);
    // The bodies are compared byte for byte with the shipped file.
    EXPECT_TRUE(plain->body == shipped);

    auto compressed = client().Get("/config/Velmo.db.gz");
    ASSERT_TRUE(compressed);
    EXPECT_EQ(compressed->status, 200);
    // A file of its own, not a transfer encoding the client would undo.
    EXPECT_FALSE(compressed->has_header("Content-Encoding"));
    EXPECT_TRUE(gunzip(compressed->body) == shipped);
}

struct SwitchCase {
    const char* name;
    std::string query;
    const char* path;
    int status;  // 0: the request itself fails
    std::function<void(const std::string& body)> checkBody;
};

// Each case starts with reset=1 so its switch does not stack on the previous case's. The garbage
// switch keeps the gzip wrapper valid but changes the content; truncate cuts the body short; file=
// serves another file, and a missing one gives 404.
TEST_F(BackendTest, SwitchesSetAtRunTimeChangeTheAnswer) {
    const std::string shipped = readFile(kBundleDatabase);
    TempDir other;
    const std::string otherFile = other.path() + "/Other.db";
    std::ofstream(otherFile, std::ios::binary) << "another database";

    const SwitchCase cases[] = {
        {"status", "status=404", "/config/Velmo.db", 404, {}},
        {"status on gzip path", "status=500", "/config/Velmo.db.gz", 500, {}},
        {"garbage", "garbage=1", "/config/Velmo.db", 200,
         [](const std::string& body) { EXPECT_FALSE(body.starts_with("SQLite format 3")); }},
        {"garbage still inflates", "garbage=1", "/config/Velmo.db.gz", 200,
         [](const std::string& body) {
             std::string inflated = gunzip(body);
             EXPECT_FALSE(inflated.empty());
             EXPECT_FALSE(inflated.starts_with("SQLite format 3"));
         }},
        {"truncate", "truncate=1", "/config/Velmo.db", 0, {}},
        {"another file", "file=" + otherFile, "/config/Velmo.db", 200,
         [](const std::string& body) { EXPECT_EQ(body, "another database"); }},
        {"missing file", "file=/nonexistent/Velmo.db", "/config/Velmo.db", 404, {}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        control("reset=1&" + each.query);
        auto answer = client().Get(each.path);
        if (each.status == 0) {
            // Cut short: the announced length never arrives.
            EXPECT_TRUE(!answer || answer->body.size() < shipped.size());
        } else {
            ASSERT_TRUE(answer);
            EXPECT_EQ(answer->status, each.status);
            if (each.checkBody)
                each.checkBody(answer->body);
        }
    }
    // After a reset the database is served again.
    control("reset=1");
    auto answer = client().Get("/config/Velmo.db");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_TRUE(answer->body == shipped);
}

// times=2 applies the switch only to the next two requests; after that the database is served
// normally with 200.
TEST_F(BackendTest, TimesLimitsTheSwitchesToTheNextRequests) {
    control("status=503&times=2");
    auto c = client();
    for (int expected : {503, 503, 200, 200})
        EXPECT_EQ(statusOf(c, "/config/Velmo.db"), expected);
}

// Each invalid switch is refused with 400, and the plain request afterwards shows none of them
// took effect.
TEST_F(BackendTest, BadSwitchesAreRefusedAndChangeNothing) {
    for (const char* query :
         {"bogus=1", "status=abc", "status=99", "stall=-1", "times=-2", "truncate=maybe"})
        control(query, 400);
    auto answer = client().Get("/config/Velmo.db");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
}

// Command-line flags set the defaults that reset returns to. status=0 clears the status switch,
// giving 200, and reset brings back 410 from the flag.
TEST(BackendCommandLineTest, FlagsSetTheSwitchesResetGoesBackToThem) {
    SampleBackend backend({"--config-status", "410"});
    ASSERT_TRUE(backend.running());
    httplib::Client client("127.0.0.1", backend.port());
    auto post = [&](const char* query) {
        return client.Post((std::string("/_control/config?") + query).c_str());
    };
    EXPECT_EQ(statusOf(client, "/config/Velmo.db"), 410);
    post("status=0");
    EXPECT_EQ(statusOf(client, "/config/Velmo.db"), 200);
    post("reset=1");
    EXPECT_EQ(statusOf(client, "/config/Velmo.db"), 410);
}

// An unknown flag must end the backend with exit status 2 within 30 seconds.
TEST(BackendCommandLineTest, UnknownFlagIsAnError) {
    ChildProcess backend(binPath("velmo-backend"), {"--port", "0", "--config-bogus", "1"});
    ASSERT_TRUE(backend.started());
    EXPECT_EQ(backend.wait(std::chrono::seconds(30)), 2);
}

// The stall lasts 600 seconds, longer than the client's 120-second read timeout. waitForLine makes
// sure the request is already stalling before the backend is stopped.
TEST(BackendShutdownTest, AStalledRequestEndsWhenTheBackendStops) {
    SampleBackend backend({"--config-stall", "600"});
    ASSERT_TRUE(backend.running());
    std::thread request([port = backend.port()] {
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(120, 0);
        client.Get("/config/Velmo.db");
    });
    ASSERT_TRUE(backend.waitForLine("GET /config/Velmo.db stalling for"));
    // The stall gives way to the shutdown instead of holding it for 600 s.
    auto log = backend.stopAndReadLog();
    request.join();
    auto ended = std::find_if(log.begin(), log.end(), [](const std::string& line) {
        return line.find("GET /config/Velmo.db -> 503 (stall ended by shutdown)") !=
               std::string::npos;
    });
    EXPECT_NE(ended, log.end()) << ::testing::PrintToString(log);
    // The shutdown must finish logging, with the stop line written last.
    EXPECT_EQ(log.back(), "velmo-backend stopped");
}

// Even a truncated answer is logged with status 200 and how far it got, and an unknown path is
// logged as 404.
TEST(BackendLogTest, EveryRequestIsLoggedWithWhatWasDone) {
    SampleBackend backend({"--config-truncate"});
    ASSERT_TRUE(backend.running());
    httplib::Client client("127.0.0.1", backend.port());
    client.Get("/config/Velmo.db");
    client.Get("/nothing/here");
    auto log = backend.stopAndReadLog();
    auto has = [&](const std::string& fragment) {
        for (const auto& line : log)
            if (line.find(fragment) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(has("GET /config/Velmo.db -> 200 (cut short at")) << ::testing::PrintToString(log);
    EXPECT_TRUE(has("GET /nothing/here -> 404")) << ::testing::PrintToString(log);
}

}  // namespace
}  // namespace velmo::testing
