// The media service of the sample backend: pictures made up per path for the
// content's icon, thumbnail, lead image and avatar addresses, read back with a
// small PNG reader on zlib; paths that are no picture, or try to climb out,
// answer 404.

#include <gtest/gtest.h>
#include <httplib.h>
#include <zlib.h>

#include <cstdint>
#include <optional>

#include "RunnerHarness.h"
#include "SampleBackendTest.h"
#include "platform/Json.h"

namespace velmo::testing {
namespace {

constexpr const char* kThumbnail = "/media/images/morningdesk/markets-open-higher-thumb.jpg";

std::uint32_t bigEndian(const std::string& bytes, std::size_t at) {
    auto byte = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i]));
    };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

struct DecodedPng {
    std::uint32_t width = 0, height = 0;
    std::string rows;  // inflated IDAT: a filter byte and the pixels of each row
};

// Reads an 8-bit RGB PNG as far as the rows: the signature, every chunk's
// CRC, the header, and the inflated data. Fails the test and answers none
// where the bytes are no such PNG.
std::optional<DecodedPng> readPng(const std::string& bytes) {
    if (!bytes.starts_with(std::string("\x89PNG\r\n\x1a\n", 8))) {
        ADD_FAILURE() << "no PNG signature";
        return std::nullopt;
    }
    DecodedPng png;
    std::string compressed;
    bool ended = false;
    for (std::size_t at = 8; !ended;) {
        if (at + 12 > bytes.size()) {
            ADD_FAILURE() << "chunk past the end at " << at;
            return std::nullopt;
        }
        std::uint32_t length = bigEndian(bytes, at);
        if (at + 12 + length > bytes.size()) {
            ADD_FAILURE() << "chunk data past the end at " << at;
            return std::nullopt;
        }
        std::string type = bytes.substr(at + 4, 4);
        std::string data = bytes.substr(at + 8, length);
        uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(bytes.data() + at + 4), length + 4);
        EXPECT_EQ(crc, bigEndian(bytes, at + 8 + length)) << type << " CRC";
        if (type == "IHDR") {
            EXPECT_EQ(length, 13u);
            png.width = bigEndian(data, 0);
            png.height = bigEndian(data, 4);
            EXPECT_EQ(data.substr(8), std::string("\x08\x02\x00\x00\x00", 5))
                << "8-bit RGB, deflate, no interlace";
        } else if (type == "IDAT") {
            compressed += data;
        } else if (type == "IEND") {
            ended = true;
            EXPECT_EQ(at + 12, bytes.size()) << "bytes after IEND";
        }
        at += 12 + length;
    }
    png.rows.resize(static_cast<std::size_t>(png.width) * 3 * png.height + png.height + 1);
    uLongf size = png.rows.size();
    if (uncompress(reinterpret_cast<Bytef*>(png.rows.data()), &size,
                   reinterpret_cast<const Bytef*>(compressed.data()), compressed.size()) != Z_OK) {
        ADD_FAILURE() << "IDAT does not inflate to the rows";
        return std::nullopt;
    }
    png.rows.resize(size);
    return png;
}

class MediaBackendTest : public SampleBackendTest {
  protected:
    // A client that sends paths as written: "%2E%2E" and "%5C" reach the
    // backend as they are, to be decoded there.
    httplib::Client rawClient() {
        auto c = client();
        c.set_url_encode(false);
        return c;
    }

    std::string picture(const std::string& path) {
        auto answer = client().Get(path.c_str());
        EXPECT_TRUE(answer && answer->status == 200) << path;
        return answer ? answer->body : std::string();
    }

    void control(const std::string& query) {
        auto answer = client().Post(("/_control/media?reset=1&" + query).c_str());
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->status, 200) << answer->body;
    }
};

TEST_F(MediaBackendTest, EachKindAnswersAPngOfItsSize) {
    struct Case {
        const char* path;
        std::uint32_t width, height;
    };
    for (const Case& each :
         {Case{kThumbnail, 160, 120},
          Case{"/media/images/morningdesk/markets-open-higher.jpg", 640, 360},
          Case{"/media/icons/morningdesk.png", 64, 64}, Case{"/media/avatars/velmo.png", 64, 64}}) {
        SCOPED_TRACE(each.path);
        auto answer = client().Get(each.path);
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->status, 200);
        // Whatever the extension says: loaders go by the bytes.
        EXPECT_EQ(answer->get_header_value("Content-Type"), "image/png");
        auto png = readPng(answer->body);
        ASSERT_TRUE(png);
        EXPECT_EQ(png->width, each.width);
        EXPECT_EQ(png->height, each.height);
        const std::size_t stride = 1 + 3 * static_cast<std::size_t>(each.width);
        ASSERT_EQ(png->rows.size(), stride * each.height);
        for (std::size_t row = 0; row < each.height; ++row)
            ASSERT_LE(static_cast<unsigned char>(png->rows[row * stride]), 4) << "row " << row;
    }
}

TEST_F(MediaBackendTest, SamePathSameBytesInEveryRunOtherPathOtherBytes) {
    const std::string first = picture(kThumbnail);
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(picture(kThumbnail) == first);
    // Not just the cache: another backend draws the very same picture.
    SampleBackend other;
    ASSERT_TRUE(other.running());
    httplib::Client otherClient("127.0.0.1", other.port());
    auto again = otherClient.Get(kThumbnail);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->body == first);

    EXPECT_FALSE(picture("/media/images/morningdesk/markets-close-lower-thumb.jpg") == first);
    EXPECT_FALSE(picture("/media/images/eveningreport/markets-open-higher-thumb.jpg") == first);
    EXPECT_FALSE(picture("/media/icons/morningdesk.png") ==
                 picture("/media/icons/middayupdate.png"));
}

TEST_F(MediaBackendTest, PathsThatAreNoPictureAnswer404) {
    auto c = rawClient();
    for (const char* path : {
             "/media/images/../x.jpg",
             "/media/images/%2E%2E/x.jpg",
             "/media/images/a/%2e%2e%2Fb.jpg",
             "/media/images/a/b%5Cc.jpg",
             "/media/images/a//b.jpg",
             "/media/images/a/b%20c.jpg",
             "/media/images/a/.jpg",
             "/media/icons/a/b.png",
             "/media/icons/a.gif",
             "/media/sounds/a.png",
             "/media/video/morningdesk/markets-open-higher-high.mp4",
             "/media/",
         }) {
        auto answer = c.Get(path);
        ASSERT_TRUE(answer) << path;
        EXPECT_EQ(answer->status, 404) << path;
        EXPECT_NE(answer->get_header_value("Content-Type"), "image/png") << path;
    }
}

// A player reads a video's index at its end before it plays: ranges are
// answered as ranges.
TEST_F(MediaBackendTest, TheSampleVideoIsServedInRanges) {
    auto whole = client().Get("/media/video/sample.avi");
    ASSERT_TRUE(whole);
    ASSERT_EQ(whole->status, 200);
    ASSERT_GT(whole->body.size(), 1000u);
    EXPECT_EQ(whole->body.substr(0, 4), "RIFF");
    EXPECT_EQ(whole->get_header_value("Accept-Ranges"), "bytes");

    const std::size_t size = whole->body.size();
    struct Case {
        std::string range;
        std::size_t from, length;
    };
    for (const Case& each : {Case{"bytes=0-3", 0, 4}, Case{"bytes=100-", 100, size - 100},
                             Case{"bytes=-16", size - 16, 16}}) {
        SCOPED_TRACE(each.range);
        auto part = client().Get("/media/video/sample.avi", {{"Range", each.range}});
        ASSERT_TRUE(part);
        EXPECT_EQ(part->status, 206);
        EXPECT_EQ(part->get_header_value("Content-Range"),
                  "bytes " + std::to_string(each.from) + "-" +
                      std::to_string(each.from + each.length - 1) + "/" + std::to_string(size));
        EXPECT_TRUE(part->body == whole->body.substr(each.from, each.length));
    }
}

TEST_F(MediaBackendTest, FaultSwitchesActOnPictures) {
    const std::string good = picture(kThumbnail);

    control("status=503&times=1");
    // A path that is no picture does not use up the switch.
    EXPECT_EQ(client().Get("/media/sounds/a.png")->status, 404);
    EXPECT_EQ(client().Get(kThumbnail)->status, 503);
    EXPECT_EQ(client().Get(kThumbnail)->status, 200);

    control("garbage=1");
    auto garbage = client().Get(kThumbnail);
    ASSERT_TRUE(garbage);
    EXPECT_EQ(garbage->status, 200);
    EXPECT_FALSE(garbage->body.starts_with("\x89PNG"));

    control("truncate=1");
    auto cut = client().Get(kThumbnail);
    EXPECT_TRUE(!cut || cut->body.size() < good.size());

    control("");
    EXPECT_TRUE(picture(kThumbnail) == good);
}

TEST_F(MediaBackendTest, CacheKeepsTheMostRecentPictures) {
    const std::string first = picture("/media/icons/feed0.png");
    for (int i = 1; i < 300; ++i)
        picture("/media/icons/feed" + std::to_string(i) + ".png");
    auto state = client().Get("/_control/media");
    ASSERT_TRUE(state);
    auto parsed = json::parse(state->body);
    ASSERT_TRUE(parsed);
    EXPECT_EQ((*parsed)["cached"].intValue(), 256);
    // Drawn again after it left the cache: the same bytes.
    EXPECT_TRUE(picture("/media/icons/feed0.png") == first);
}

}  // namespace
}  // namespace velmo::testing
