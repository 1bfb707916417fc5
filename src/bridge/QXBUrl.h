#pragma once

// The grammar of bridge URLs: zz://Family.action?key=value&key=value#fragment.
// Everything here reads the URL's text as the page wrote it; nothing is
// normalised, so names and keys are case-sensitive and keys stay encoded.

#include <optional>
#include <string>
#include <string_view>

#include "platform/Value.h"

namespace velmo {

class QXBUrl {
  public:
    QXBUrl() = delete;

    static constexpr std::string_view kScheme = "zz";
    // A bridge URL longer than this is refused unread: no page needs more,
    // and reading it must not hold the main loop.
    static constexpr std::size_t kMaxLength = 1024 * 1024;

    // The scheme: the text before the first ":" when it is a well-formed
    // scheme (a letter, then letters, digits, "+", "-" or "."); "" otherwise.
    static std::string_view scheme(std::string_view url);
    static bool isBridgeURL(std::string_view url) { return scheme(url) == kScheme; }

    // The command name: the host, after "scheme://" up to the next "/", "?"
    // or "#", as written. None without "//" or with an empty host.
    static std::optional<std::string_view> commandName(std::string_view url);

    // The query: after the first "?" and before any "#", escapes in place.
    // None when missing or empty.
    static std::optional<std::string_view> query(std::string_view url);

    enum class PlusSign { Keep, Space };

    // key=value pieces joined by "&". Keys stay as written; values are
    // percent-decoded as UTF-8 (with "+" first read as a blank when asked).
    // Text after a second "=" is dropped, a repeated key collects its values
    // into an array in URL order. Empty pieces are skipped, a piece without
    // "=" gives its key an empty value, and a piece whose value does not
    // decode is skipped. None for an empty query or when nothing is left.
    // Linear in the length of the query, however often a key repeats.
    static std::optional<Dictionary> arguments(std::string_view query, PlusSign plus);

    // The arguments of a bridge URL ("+" kept); none without a query.
    static std::optional<Dictionary> argumentsFromURL(std::string_view url);
};

}  // namespace velmo
