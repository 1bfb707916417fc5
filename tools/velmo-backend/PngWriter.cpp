/*
 * Encodes an RGB pixel buffer as a PNG. encodePng checks the size, writes the signature, then an
 * IHDR, one IDAT and an IEND chunk, each framed by appendChunk with its length and CRC. The pixel
 * rows are filtered by filteredRows and compressed in one piece by deflateBytes.
 */
#include "PngWriter.h"

#include <zlib.h>

#include <stdexcept>

namespace velmo::backend {
namespace {

void appendBigEndian(std::string& out, std::uint32_t value) {
    // Most significant byte first, as PNG stores its integers: 13 gives the bytes 00 00 00 0D.
    out += static_cast<char>(value >> 24);
    out += static_cast<char>(value >> 16);
    out += static_cast<char>(value >> 8);
    out += static_cast<char>(value);
}

// Length, type, data, then the CRC of type and data.
void appendChunk(std::string& out, const char (&type)[5], const std::string& data) {
    appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    // The CRC covers the four type letters and the data but not the length, so both are joined
    // before hashing.
    std::string typed = std::string(type, 4) + data;
    out += typed;
    // crc32 with a null buffer returns its starting value.
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
    appendBigEndian(out, static_cast<std::uint32_t>(crc));
}

// Every row with the "Sub" filter (each byte minus the one a pixel to its
// left): smooth pictures become runs of small numbers that deflate well.
std::string filteredRows(int width, int height, const std::vector<std::uint8_t>& rgb) {
    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    std::string rows;
    rows.reserve((stride + 1) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        // Each row is preceded by filter byte 1. A 2-pixel row 10 20 30 15 25 35 becomes 1 10 20
        // 30 5 5 5.
        const std::uint8_t* row = rgb.data() + stride * static_cast<std::size_t>(y);
        rows += '\1';
        // The uint8_t cast makes the subtraction wrap modulo 256, so 5 minus 10 becomes 251, which
        // the decoder adds back.
        for (std::size_t i = 0; i < stride; ++i)
            rows +=
                static_cast<char>(i < 3 ? row[i] : static_cast<std::uint8_t>(row[i] - row[i - 3]));
    }
    return rows;
}

std::string deflateBytes(const std::string& bytes) {
    // compressBound gives room for the worst case; compress2 then sets size to the length actually
    // used, which trims the buffer.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("compress2 failed");
    out.resize(size);
    return out;
}

}  // namespace

std::string encodePng(int width, int height, const std::vector<std::uint8_t>& rgb) {
    // Zero or negative sizes, or a buffer of the wrong length, throw before any work; a 2×2 image
    // needs exactly 12 bytes.
    if (width <= 0 || height <= 0 ||
        rgb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3)
        throw std::invalid_argument("encodePng: pixels do not match the size");
    std::string png("\x89PNG\r\n\x1a\n", 8);

    std::string header;
    appendBigEndian(header, static_cast<std::uint32_t>(width));
    appendBigEndian(header, static_cast<std::uint32_t>(height));
    header += '\x08';  // bits per sample
    header += '\x02';  // colour type: RGB
    header += '\x00';  // deflate
    header += '\x00';  // filters of method 0
    header += '\x00';  // no interlace
    appendChunk(png, "IHDR", header);
    // All rows go into a single IDAT chunk, so the whole compressed image is one chunk.
    appendChunk(png, "IDAT", deflateBytes(filteredRows(width, height, rgb)));
    appendChunk(png, "IEND", std::string());
    return png;
}

}  // namespace velmo::backend
