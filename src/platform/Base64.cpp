/*
 * Encodes bytes to padded standard Base64 and decodes it back, with one decoder serving two
 * readings: a strict one that rejects foreign characters and a lenient one that skips them.
 */
#include "platform/Base64.h"

namespace velmo::base64 {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextet(char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}

template <typename Byte>
std::string encodeBytes(const Byte* data, std::size_t size) {
    std::string out;
    // Four characters are reserved for each started group of three bytes: 5 bytes reserve (5 + 2)
    // / 3 * 4 = 8.
    out.reserve((size + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < size; i += 3) {
        const unsigned n = static_cast<unsigned char>(data[i]) << 16 |
                           static_cast<unsigned char>(data[i + 1]) << 8 |
                           static_cast<unsigned char>(data[i + 2]);
        out += kAlphabet[n >> 18 & 63];
        out += kAlphabet[n >> 12 & 63];
        out += kAlphabet[n >> 6 & 63];
        out += kAlphabet[n & 63];
    }
    // When one or two bytes remain, one byte gives two characters and "==", and two bytes give
    // three characters and "=", so "M" encodes to "TQ==".
    if (i < size) {
        unsigned n = static_cast<unsigned char>(data[i]) << 16;
        const bool two = i + 1 < size;
        if (two) {
            n |= static_cast<unsigned char>(data[i + 1]) << 8;
        }
        out += kAlphabet[n >> 18 & 63];
        out += kAlphabet[n >> 12 & 63];
        out += two ? kAlphabet[n >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

}  // namespace

std::string encode(const Bytes& bytes) {
    return encodeBytes(bytes.data(), bytes.size());
}

std::string encode(std::string_view bytes) {
    return encodeBytes(bytes.data(), bytes.size());
}

namespace {

enum class Strictness { Strict, SkipForeign };

// One decoder for both readings: strict answers none on a character outside
// the alphabet (white space and padding aside); the lenient reading skips it.
std::optional<Bytes> decodeText(std::string_view text, Strictness strictness) {
    Bytes out;
    out.reserve(text.size() / 4 * 3);
    unsigned buffer = 0;
    int bits = 0;
    bool padding = false;
    for (const char c : text) {
        const int value = sextet(c);
        // The lenient reading also skips '=' here, so the padding flag is only ever set in the
        // strict reading.
        if (value < 0) {
            if (strictness == Strictness::SkipForeign)
                continue;
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
                continue;
            if (c == '=') {
                padding = true;
                continue;
            }
            return std::nullopt;
        }
        // An alphabet character after padding means data past the end, which the strict reading
        // rejects.
        if (padding)
            return std::nullopt;
        // Masking to 24 bits keeps the buffer from growing without bound; each time 8 bits are
        // pending, the oldest 8 become a byte, so four characters yield three bytes.
        buffer = (buffer << 6 | static_cast<unsigned>(value)) & 0xFFFFFF;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>(buffer >> bits & 0xFF));
        }
    }
    // Bits left over from an incomplete group make no byte.
    return out;
}

}  // namespace

std::optional<Bytes> decode(std::string_view text) {
    return decodeText(text, Strictness::Strict);
}

Bytes decodeSkippingForeign(std::string_view text) {
    // The lenient reading never answers none, so this dereference cannot fail.
    return *decodeText(text, Strictness::SkipForeign);
}

}  // namespace velmo::base64
