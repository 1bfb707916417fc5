/*
 * Turns URL pieces into percent-encoding and back, one byte at a time. The caller's predicate
 * decides which bytes stay literal, and decoding undoes any such choice.
 */
#include "platform/PercentEncoding.h"

namespace velmo::platform {

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string percentEncode(std::string_view text, bool (*plain)(unsigned char byte)) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Each byte grows to at most three characters, so one reservation covers the worst case.
    out.reserve(text.size() * 3);
    for (char ch : text) {
        auto byte = static_cast<unsigned char>(ch);
        if (plain(byte)) {
            out += ch;
        } else {
            out += '%';
            // The byte's high and low halves pick the two digits: a space (0x20) becomes "%20",
            // and the UTF-8 "é" (C3 A9) becomes "%C3%A9".
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

bool isUnreservedInURL(unsigned char byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

std::string percentEncodeQueryValue(std::string_view value) {
    return percentEncode(value, isUnreservedInURL);
}

std::string percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Example: "%41" gives "A", while a "%4" at the end of the text or a "%zz" is copied as it
        // is.
        if (text[i] == '%' && i + 2 < text.size() && hexDigitValue(text[i + 1]) >= 0 &&
            hexDigitValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexDigitValue(text[i + 1]) * 16 + hexDigitValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace velmo::platform
