// Bodies on their way in: progress, size limits, streaming to a file,
// compressed bodies, cancellation and the time-out.

#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "http/HttpTestSupport.h"
#include "support/TempDir.h"

namespace velmo::testing {
namespace {

namespace fs = std::filesystem;
using platform::HttpError;
using platform::HttpRequest;

// 256 KiB, that is 262144 bytes: large enough that either route delivers it in several pieces, so
// the progress test sees more than one report.
constexpr std::size_t kTransferBodySize = 256 * 1024;
constexpr std::size_t kChunkSize = 16 * 1024;

// Window bits 15 + 16 make zlib write a gzip header and trailer instead of the zlib wrapper, and
// the whole input is compressed in a single deflate call with Z_FINISH.
std::string gzip(const std::string& text) {
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst-case compressed size for this input; the 32 extra bytes leave
    // room so that one Z_FINISH call can write everything.
    std::string out(deflateBound(&stream, text.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Binary mode keeps the bytes as they are, so the comparison with patternBody is exact.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Sends `body` in pieces with chunked transfer encoding: no length announced.
void sendChunked(httplib::Response& res, std::string body) {
    // httplib passes the count of bytes already sent as offset. With 262144 bytes in 16384-byte
    // pieces, the call at offset 245760 writes the last piece and the call at 262144 ends the
    // stream with done(); the result of sink.write tells httplib whether to go on.
    res.set_chunked_content_provider(
        "application/octet-stream",
        [body = std::move(body)](size_t offset, httplib::DataSink& sink) {
            if (offset >= body.size()) {
                sink.done();
                return true;
            }
            const auto size = std::min(kChunkSize, body.size() - offset);
            return sink.write(body.data() + offset, size);
        });
}

// One local server per test with five routes, a client and a temporary directory for downloads;
// the handlers capture this, so they reach server_ and stallStarted_.
class Transfers : public ::testing::Test {
  protected:
    Transfers()
        : server_([this](httplib::Server& s) {
              s.Get("/sized", [](const httplib::Request&, httplib::Response& res) {
                  res.set_content(patternBody(kTransferBodySize), "application/octet-stream");
              });
              s.Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
                  sendChunked(res, patternBody(kTransferBodySize));
              });
              s.Get("/gzip", [](const httplib::Request&, httplib::Response& res) {
                  res.set_header("Content-Encoding", "gzip");
                  res.set_content(gzip("<rss>stories</rss>"), "application/xml");
              });
              // "first chunk" is 11 bytes, the count CancellingStopsATransferMidBody expects to
              // have been received.
              s.Get("/stall-body", [this](const httplib::Request&, httplib::Response& res) {
                  sendThenStall(server_, res, "first chunk");
              });
              // Nothing at all for three seconds.
              s.Get("/stall-head", [this](const httplib::Request&, httplib::Response& res) {
                  // The handler runs on the server's thread; a null pointer means no test is
                  // waiting for the flag.
                  if (auto* started = stallStarted_.load()) {
                      *started = true;
                  }
                  // Three seconds is far beyond the 0.5-second limit of StalledServerTimesOut.
                  server_.hold(std::chrono::seconds(3));
                  res.set_content("late", "text/plain");
              });
          }) {}

    HttpRequest request(const std::string& path) {
        HttpRequest r;
        r.url = server_.url(path);
        return r;
    }

    // Written by the test thread and read by the handler on the server thread, hence the atomic.
    // Declared before server_, so it is initialised before the server and its handlers exist and
    // destroyed after them.
    std::atomic<std::atomic<bool>*> stallStarted_ = nullptr;
    LocalServer server_;
    SyncClient http_;
    // temp_ must stay declared before directory_, which is built from its path in declaration
    // order.
    TempDir temp_{"velmo-http"};
    fs::path directory_{temp_.path()};
};

TEST_F(Transfers, ProgressCountsEveryByteAgainstTheAnnouncedLength) {
    struct Case {
        const char* path;
        std::int64_t expected;
    };
    // /sized announces 262144 through Content-Length; /chunked announces nothing, which is
    // reported as -1.
    for (const auto& c : {Case{"/sized", std::int64_t{kTransferBodySize}}, Case{"/chunked", -1}}) {
        SCOPED_TRACE(c.path);
        std::vector<std::pair<std::uint64_t, std::int64_t>> reports;
        const auto result = http_.client.send(request(c.path), [&](auto received, auto expected) {
            reports.emplace_back(received, expected);
        });
        ASSERT_TRUE(result.ok()) << result.error->description;
        EXPECT_TRUE(result.response->body == patternBody(kTransferBodySize));
        // At least two reports shows the body was reported while it arrived, not only once at the
        // end.
        ASSERT_GE(reports.size(), 2u);
        for (std::size_t i = 0; i < reports.size(); ++i) {
            EXPECT_EQ(reports[i].second, c.expected);
            if (i > 0) {
                // The received count strictly grows from one report to the next.
                EXPECT_GT(reports[i].first, reports[i - 1].first);
            }
        }
        EXPECT_EQ(reports.back().first, kTransferBodySize);
    }
}

TEST_F(Transfers, CompressedBodyArrivesAsSent) {
    const auto result = http_.get(server_.url("/gzip"));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.response->header("Content-Encoding"), "gzip");
    // The client does not decode the body: it keeps the compressed bytes and the header as sent.
    EXPECT_TRUE(result.response->body == gzip("<rss>stories</rss>"));
}

TEST_F(Transfers, BodyLargerThanTheLimitFails) {
    struct Case {
        const char* path;
        std::uint64_t limit;
        bool ok;
    };
    // One byte under the body size fails and exactly the body size succeeds, so a body equal to
    // the limit is allowed.
    const Case cases[] = {
        {"/sized", kTransferBodySize - 1, false},    // refused on the announced length
        {"/chunked", kTransferBodySize - 1, false},  // refused once the bytes pass the limit
        {"/sized", kTransferBodySize, true},
        {"/chunked", kTransferBodySize, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " limit " + std::to_string(c.limit));
        auto r = request(c.path);
        r.maxBodyBytes = c.limit;
        const auto result = http_.client.send(r);
        ASSERT_EQ(result.ok(), c.ok);
        if (c.ok) {
            EXPECT_EQ(result.response->body.size(), kTransferBodySize);
        } else {
            EXPECT_EQ(result.error->code, HttpError::TooLarge);
        }
    }
}

TEST_F(Transfers, StreamsTheBodyToAFile) {
    for (const char* path : {"/sized", "/chunked"}) {
        SCOPED_TRACE(path);
        // Both routes write the same file name, so the second run must replace the first download
        // for the check to pass.
        const auto file = directory_ / "download.bin";
        auto r = request(path);
        r.bodyFile = file.string();
        const auto result = http_.client.send(r);
        ASSERT_TRUE(result.ok()) << result.error->description;
        EXPECT_TRUE(result.response->body.empty());
        EXPECT_TRUE(readFile(file) == patternBody(kTransferBodySize));
    }
}

TEST_F(Transfers, FailedDownloadLeavesNoFileBehind) {
    const auto file = directory_ / "partial.bin";
    auto tooLarge = request("/chunked");
    tooLarge.bodyFile = file.string();
    // Half the body, 131072 bytes; on the chunked route the limit is only passed mid-stream, after
    // part of the body may already be on disk.
    tooLarge.maxBodyBytes = kTransferBodySize / 2;
    EXPECT_EQ(http_.client.send(tooLarge).error->code, HttpError::TooLarge);
    EXPECT_FALSE(fs::exists(file));

    auto nowhere = request("/sized");
    // The parent folder does not exist, so the file cannot be opened for writing.
    nowhere.bodyFile = (directory_ / "missing-folder" / "file.bin").string();
    EXPECT_EQ(http_.client.send(nowhere).error->code, HttpError::CannotWriteFile);
}

TEST_F(Transfers, CancellingStopsATransferMidBody) {
    const auto file = directory_ / "cancelled.bin";
    auto r = request("/stall-body");
    r.bodyFile = file.string();
    std::atomic<bool> cancelled = false;
    std::uint64_t received = 0;
    const auto result = http_.client.send(
        r,
        [&](std::uint64_t bytes, std::int64_t) {
            received = bytes;
            // Cancels from inside the first progress report, so the flag is seen while the body is
            // still arriving.
            cancelled = true;
        },
        &cancelled);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error->code, HttpError::Cancelled);
    // 11 is the length of "first chunk": nothing after it was counted.
    EXPECT_EQ(received, 11u);
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(Transfers, CancellingStopsAWaitForTheAnswer) {
    // The server raises the flag once the request has reached it, so the
    // client is waiting on the network when it sees it.
    std::atomic<bool> cancelled = false;
    // Set before sending, so the /stall-head handler raises the flag while it holds the answer
    // back.
    stallStarted_ = &cancelled;
    const auto result = http_.client.send(request("/stall-head"), {}, &cancelled);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error->code, HttpError::Cancelled);
}

TEST_F(Transfers, StalledServerTimesOut) {
    auto r = request("/stall-head");
    r.timeoutSeconds = 0.5;
    const auto result = http_.client.send(r);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error->code, HttpError::TimedOut);
    EXPECT_EQ(result.error->description, "The request timed out.");
}

}  // namespace
}  // namespace velmo::testing
