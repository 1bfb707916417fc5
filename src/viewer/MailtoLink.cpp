/*
 * Cuts the link after its first colon, splits the rest on "?" into an address part and a query,
 * then splits the query on "&" and each piece on "=", filling a MailMessage from the recognised
 * keys. The address part is kept as written (not decoded or comma-split), while query values go
 * through percent-decoding and, for address keys, the comma splitting below.
 */
#include "viewer/MailtoLink.h"

#include "platform/AsciiText.h"

#include "qxkernel/Utility/QXUtility.h"

namespace velmo {

namespace {

// Empty pieces are kept ("a,,b" gives "a", "", "b") and a text without the separator gives one
// piece, so the result is never empty.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// Only spaces and tabs are stripped; other whitespace stays.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The comma-separated addresses, blanks around them dropped, empty ones skipped.
std::vector<std::string> addresses(std::string_view text) {
    std::vector<std::string> out;
    for (auto piece : split(text, ',')) {
        piece = trimmed(piece);
        if (!piece.empty())
            out.emplace_back(piece);
    }
    return out;
}

}  // namespace

std::optional<MailMessage> parseMailtoLink(std::string_view url) {
    std::size_t colon = url.find(':');
    // Without a colon the whole text counts as the part after the scheme.
    std::string_view rest = colon == std::string_view::npos ? url : url.substr(colon + 1);
    auto parts = split(rest, '?');
    // Two "?" make three pieces, so the link is rejected.
    if (parts.size() > 2)
        return std::nullopt;

    MailMessage message;
    if (!parts[0].empty())
        message.to.emplace_back(parts[0]);
    if (parts.size() < 2)
        return message;

    for (auto piece : split(parts[1], '&')) {
        auto pair = split(piece, '=');
        // "a=b=c" (three pieces) and a bare "flag" (one piece) are both skipped.
        if (pair.size() != 2)
            continue;
        auto value = QXUtility::stringByDecodingPercentEscapes(pair[1]);
        // A value that does not decode drops only its own pair.
        if (!value)
            continue;
        // Only the key is lowercased; it is not percent-decoded.
        const std::string key = asciiLowercase(pair[0]);
        if (key == "subject") {
            message.subject = std::move(*value);
        } else if (key == "body") {
            message.body = std::move(*value);
        } else if (key == "to") {
            for (auto& address : addresses(*value))
                message.to.push_back(std::move(address));
        } else if (key == "cc") {
            // "cc" and "bcc" replace earlier lists, so a repeated key keeps its last value,
            // whereas "to" keeps appending.
            message.cc = addresses(*value);
        } else if (key == "bcc") {
            message.bcc = addresses(*value);
        }
    }
    return message;
}

}  // namespace velmo
