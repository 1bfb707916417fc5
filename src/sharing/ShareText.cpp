/*
 * Measures and cuts UTF-8 text in UTF-16 code units. characterBytes decides how many bytes form
 * one character, and a malformed byte counts as a one-byte character. utf16Length and utf16Prefix
 * walk the text the same way, so a prefix's length agrees with utf16Length. fill and
 * trimWhiteSpace work on plain bytes.
 */
#include "sharing/ShareText.h"

namespace velmo::sharetext {
namespace {

// Bytes in the UTF-8 sequence a lead byte starts; 1 for a byte that leads none.
std::size_t sequenceLength(unsigned char lead) {
    // Lead bytes F0–F7 start 4-byte sequences, E0–EF 3, C0–DF 2; F8–FF and continuation bytes
    // 80–BF count as single bytes.
    if (lead >= 0xF0 && lead < 0xF8)
        return 4;
    if (lead >= 0xE0)
        return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

// The sequence at `at`, or 1 when the text ends or a continuation byte is missing.
std::size_t characterBytes(std::string_view text, std::size_t at) {
    std::size_t length = sequenceLength(static_cast<unsigned char>(text[at]));
    // A sequence cut off at the end counts only its lead byte; the bytes after it are then counted
    // one by one.
    if (at + length > text.size())
        return 1;
    for (std::size_t k = 1; k < length; ++k) {
        if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80)
            return 1;
    }
    return length;
}

bool isWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

std::string fill(std::string text, const Replacements& replacements) {
    for (const auto& [placeholder, value] : replacements) {
        // An empty placeholder would match at every position without advancing, so it is skipped.
        if (placeholder.empty())
            continue;
        std::string out;
        std::size_t from = 0;
        // The search resumes in the original text after the match, so a value is not searched
        // within this pass; later placeholders do see earlier values: filling "__TITLE__" with
        // {title → "__LINK__", link → "x"} gives "x".
        for (std::size_t at = text.find(placeholder); at != std::string::npos;
             at = text.find(placeholder, from)) {
            out.append(text, from, at - from);
            out += value;
            from = at + placeholder.size();
        }
        out.append(text, from, std::string::npos);
        text = std::move(out);
    }
    return text;
}

std::size_t utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t bytes = characterBytes(text, at);
        // A 4-byte character needs a surrogate pair: "a" followed by one 4-byte character is 3
        // units.
        units += bytes == 4 ? 2 : 1;
        at += bytes;
    }
    return units;
}

std::string utf16Prefix(std::string_view text, std::size_t units) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t bytes = characterBytes(text, at);
        std::size_t cost = bytes == 4 ? 2 : 1;
        // Stops before a character that does not fit, so with 1 unit left a 4-byte character is
        // left out entirely.
        if (cost > units)
            break;
        units -= cost;
        at += bytes;
    }
    return std::string(text.substr(0, at));
}

std::string trimWhiteSpace(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    // Only ASCII white-space bytes are trimmed, and they never occur inside a multi-byte UTF-8
    // sequence.
    while (begin < end && isWhiteSpace(text[begin]))
        ++begin;
    while (end > begin && isWhiteSpace(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

}  // namespace velmo::sharetext
