/*
 * Tests gzipInflate and gzipDeflate on both text and Bytes. The cases cover fixtures from another
 * encoder with gzip and zlib headers, round trips whose output starts with the gzip magic bytes,
 * empty input, data that does not inflate, and an optional limit on inflated size. Both functions
 * answer optionals, so a failure shows up as a false result rather than an exception.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "qxkernel/Utility/QXGzip.h"

namespace velmo {
namespace {

// Takes two hex digits at a time; a trailing odd digit is dropped, because the loop needs i + 1 to
// be inside the string.
std::string fromHex(std::string_view hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    }
    return out;
}

// "Velmo news\n" compressed by another encoder, with each header.
const std::string kGzipFixture =
    fromHex("1f8b08000000000002030b4bcdc9cd57c84b2d2fe60200bce42ad80b000000");
const std::string kZlibFixture = fromHex("789c0b4bcdc9cd57c84b2d2fe6020018bb03eb");

// Seeded, so every run gets the same bytes; random bytes barely compress, which tests output close
// to the worst-case size.
std::string randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::string out(size, '\0');
    for (char& c : out)
        c = static_cast<char>(generator() & 0xFF);
    return out;
}

TEST(Gzip, InflatesEitherHeaderFromAnotherEncoder) {
    EXPECT_EQ(gzipInflate(kGzipFixture), "Velmo news\n");
    EXPECT_EQ(gzipInflate(kZlibFixture), "Velmo news\n");
}

TEST(Gzip, RoundTripsTextBinaryAndLargeCompressibleBodies) {
    // The large body inflates to far more than the input, so the output has
    // to grow many times.
    const std::string cases[] = {
        "a",
        std::string("with\0nul bytes\xff\xfe", 17),
        randomBytes(200 * 1024, 7),
        std::string(8 * 1024 * 1024, 'x') + "end",
    };
    for (const auto& original : cases) {
        auto deflated = gzipDeflate(original);
        ASSERT_TRUE(deflated);
        ASSERT_GE(deflated->size(), 2u);
        // 0x1f 0x8b is the gzip magic number, so deflate has to write a gzip header and not a zlib
        // one.
        EXPECT_EQ(static_cast<unsigned char>((*deflated)[0]), 0x1f);
        EXPECT_EQ(static_cast<unsigned char>((*deflated)[1]), 0x8b);
        auto inflated = gzipInflate(*deflated);
        ASSERT_TRUE(inflated);
        EXPECT_EQ(*inflated, original);
    }
}

TEST(Gzip, ByteBufferOverloadsRoundTrip) {
    Bytes original{0, 1, 2, 250, 251, 0, 0, 7};
    auto deflated = gzipDeflate(original);
    ASSERT_TRUE(deflated);
    EXPECT_EQ(gzipInflate(*deflated), original);
    // Four bytes that carry no valid header answer none.
    EXPECT_FALSE(gzipInflate(Bytes{1, 2, 3, 4}));
}

TEST(Gzip, EmptyInputIsAnsweredAsItIs) {
    // Empty input gives an empty result, not none, in both directions; no header is written for
    // it.
    EXPECT_EQ(gzipInflate(std::string_view()), "");
    EXPECT_EQ(gzipDeflate(std::string_view()), "");
    EXPECT_EQ(gzipInflate(Bytes{}), Bytes{});
}

TEST(Gzip, DataThatDoesNotInflateAnswersNone) {
    std::string truncated = *gzipDeflate(randomBytes(4096, 3));
    // Half of a valid stream fails, because the end of the compressed data is missing.
    truncated.resize(truncated.size() / 2);
    std::string corrupted = kGzipFixture;
    // Flipping bits inside the compressed body has to break either the data or its check.
    corrupted[12] = static_cast<char>(corrupted[12] ^ 0x55);
    const std::string cases[] = {
        "plain text, not compressed", truncated, corrupted,
        kGzipFixture.substr(0, 10),  // a header and nothing after it
    };
    for (const auto& input : cases) {
        EXPECT_FALSE(gzipInflate(input)) << input.size() << " bytes";
    }
}

TEST(Gzip, SizeLimitRejectsBodiesThatInflatePastIt) {
    const std::string original(1'000'000, 'z');
    const std::string deflated = *gzipDeflate(original);
    // The limit is inclusive: a limit of 1,000,000 lets exactly 1,000,000 bytes through, and one
    // byte less fails.
    EXPECT_EQ(gzipInflate(deflated, original.size()), original);
    EXPECT_FALSE(gzipInflate(deflated, original.size() - 1));
    // A limit of zero rejects any non-empty output; it does not mean "no limit".
    EXPECT_FALSE(gzipInflate(deflated, 0));
    EXPECT_FALSE(gzipInflate(Bytes(deflated.begin(), deflated.end()), 1000));
}

}  // namespace
}  // namespace velmo
