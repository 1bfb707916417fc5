#include "platform/ScriptLiteral.h"

namespace velmo::platform {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Writes the high nibble and then the low one, so byte 0x1B becomes \x1B.
void appendHexEscape(std::string& out, unsigned char byte) {
    out += "\\x";
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0x0F];
}

}  // namespace

void appendScriptStringLiteralBody(std::string& out, std::string_view text, char quote) {
    out.reserve(out.size() + text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Only the chosen quote is escaped: with quote ', a double quote is copied unchanged.
        if (byte == '\\' || byte == static_cast<unsigned char>(quote)) {
            out += '\\';
            out += static_cast<char>(byte);
        } else if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\r') {
            out += "\\r";
        } else if (byte < 0x20 || byte == 0x7F) {
            appendHexEscape(out, byte);
        } else if (byte == 0xE2 && i + 2 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
                    static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
            // U+2028 and U+2029 end a line inside older script engines' literals.
            out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
            i += 2;
        } else {
            out += static_cast<char>(byte);
        }
    }
}

// Builds on the appending form with an empty string.
std::string scriptStringLiteralBody(std::string_view text, char quote) {
    std::string out;
    appendScriptStringLiteralBody(out, text, quote);
    return out;
}

}  // namespace velmo::platform
