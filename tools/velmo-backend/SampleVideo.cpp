/*
 * Builds an uncompressed AVI in memory as nested RIFF chunks. videoChunk frames any body with a
 * four-character code and a little-endian size, and videoList wraps chunks in a LIST. sampleVideo
 * fills the main header (avih), one stream header (strh) and the bitmap format (strf). It then
 * appends each frame as a 00db chunk while writing an idx1 entry that points at it, and finally
 * prefixes RIFF and the total size. Every size and count comes from the header's constants, so
 * changing width, height or frame rate keeps all the fields consistent.
 */
#include "SampleVideo.h"

#include <array>
#include <cstdint>

namespace velmo::backend {
namespace {

// Writes the lowest byte first: 0x01020304 becomes the bytes 04 03 02 01.
void videoPut32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

void videoPut16(std::string& out, std::uint16_t value) {
    out.push_back(static_cast<char>(value & 0xff));
    out.push_back(static_cast<char>(value >> 8));
}

// A chunk: four-character code, little-endian size, body, padding to even.
std::string videoChunk(const char* code, const std::string& body) {
    // The size written excludes the pad byte, so a 3-byte body yields 4 + 4 + 3 + 1 = 12 bytes
    // with a recorded size of 3.
    std::string out(code, 4);
    videoPut32(out, static_cast<std::uint32_t>(body.size()));
    out += body;
    if (body.size() % 2)
        out.push_back('\0');
    return out;
}

// The list type counts toward the LIST size because it is part of the list's body.
std::string videoList(const char* type, const std::string& body) {
    return videoChunk("LIST", std::string(type, 4) + body);
}

// One frame, bottom-up rows of blue, green, red bytes (each row a multiple
// of four bytes at this width).
std::string videoFrame(int index) {
    static constexpr std::array<std::array<std::uint8_t, 3>, 7> kBars{{{255, 255, 255},
                                                                       {0, 255, 255},
                                                                       {255, 255, 0},
                                                                       {0, 255, 0},
                                                                       {255, 0, 255},
                                                                       {0, 0, 255},
                                                                       {255, 0, 0}}};
    std::string frame;
    frame.reserve(kSampleVideoWidth * kSampleVideoHeight * 3);
    // Every row is identical, so the bottom-up order has no visible effect here.
    for (int y = 0; y < kSampleVideoHeight; ++y) {
        for (int x = 0; x < kSampleVideoWidth; ++x) {
            // Each pixel picks one of seven bars by its column. At width 64 in frame 0, column x
            // maps to x*7/64, so columns 0 to 9 take bar 0 and column 63 takes bar 6. Each frame
            // adds 2 to x before dividing, which slides the bars, and the modulo wraps past bar 6
            // back to 0 (frame 1, column 63: 65*7/64 = 7, which becomes 0).
            const auto& bar = kBars[((x + index * 2) * 7 / kSampleVideoWidth) % kBars.size()];
            for (std::uint8_t component : bar)
                frame.push_back(static_cast<char>(component));
        }
    }
    return frame;
}

}  // namespace

std::string sampleVideo() {
    // At 64x48 with 3 bytes a pixel, a frame is 9216 bytes; at 10 frames a second that is 100000
    // microseconds per frame.
    const std::uint32_t frameBytes = kSampleVideoWidth * kSampleVideoHeight * 3;
    const std::uint32_t microsPerFrame = 1000000 / kSampleVideoFramesPerSecond;

    std::string avih;
    videoPut32(avih, microsPerFrame);
    videoPut32(avih, frameBytes * kSampleVideoFramesPerSecond);  // max bytes per second
    videoPut32(avih, 0);                                         // padding granularity
    videoPut32(avih, 0x10);                                      // has an index
    videoPut32(avih, kSampleVideoFrames);
    videoPut32(avih, 0);  // initial frames
    videoPut32(avih, 1);  // streams
    videoPut32(avih, frameBytes);
    videoPut32(avih, kSampleVideoWidth);
    videoPut32(avih, kSampleVideoHeight);
    for (int i = 0; i < 4; ++i)
        videoPut32(avih, 0);

    // strh opens with the stream type and handler codes, eight bytes together. rate divided by
    // scale gives the frame rate, here 10/1.
    std::string strh("vidsDIB ", 8);
    videoPut32(strh, 0);                            // flags
    videoPut16(strh, 0);                            // priority
    videoPut16(strh, 0);                            // language
    videoPut32(strh, 0);                            // initial frames
    videoPut32(strh, 1);                            // scale
    videoPut32(strh, kSampleVideoFramesPerSecond);  // rate
    videoPut32(strh, 0);                            // start
    videoPut32(strh, kSampleVideoFrames);           // length
    videoPut32(strh, frameBytes);                   // buffer size
    videoPut32(strh, 0xffffffff);                   // quality
    videoPut32(strh, 0);                            // sample size
    videoPut16(strh, 0);
    videoPut16(strh, 0);
    videoPut16(strh, kSampleVideoWidth);
    videoPut16(strh, kSampleVideoHeight);

    std::string strf;  // the bitmap header: uncompressed, 24 bits
    // 40 is the bitmap header's own size. A positive height marks bottom-up rows, as videoFrame
    // writes them. Then come 1 plane, 24 bits and compression 0.
    videoPut32(strf, 40);
    videoPut32(strf, kSampleVideoWidth);
    videoPut32(strf, kSampleVideoHeight);
    videoPut16(strf, 1);
    videoPut16(strf, 24);
    videoPut32(strf, 0);
    videoPut32(strf, frameBytes);
    for (int i = 0; i < 4; ++i)
        videoPut32(strf, 0);

    std::string header = videoList(
        "hdrl", videoChunk("avih", avih) +
                    videoList("strl", videoChunk("strh", strh) + videoChunk("strf", strf)));

    std::string movi;
    std::string index;
    for (int i = 0; i < kSampleVideoFrames; ++i) {
        videoPut32(index, 0x62643030);  // "00db"
        videoPut32(index, 0x10);        // a key frame
        // Index offsets are counted from the movi list's type code. movi.size() is where this
        // frame's chunk begins within the list's payload, and the +4 skips the movi type that
        // precedes it. Frame 0 gets offset 4, and frame 1 gets 4 + 8 + 9216 = 9228 (no padding,
        // since 9216 is even).
        videoPut32(index, static_cast<std::uint32_t>(movi.size() + 4));
        videoPut32(index, frameBytes);
        movi += videoChunk("00db", videoFrame(i));
    }
    // The RIFF size covers the AVI type and everything after it, but not the RIFF code or the size
    // field itself.
    std::string body =
        std::string("AVI ", 4) + header + videoList("movi", movi) + videoChunk("idx1", index);
    std::string file("RIFF", 4);
    videoPut32(file, static_cast<std::uint32_t>(body.size()));
    return file + body;
}

std::string brokenVideo() {
    // An MP4 that ends inside its first box.
    return std::string(
        "\0\0\0\x18"
        "ftypmp42",
        12);
}

}  // namespace velmo::backend
