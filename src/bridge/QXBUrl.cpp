/*
 * Parses bridge URLs by reading their text directly: the scheme, the command host, the query and
 * the arguments. arguments splits the query on "&", decodes each value and feeds
 * ArgumentCollector, which groups the values per key and builds the dictionary once at the end.
 * argumentsFromURL chains query and arguments.
 */
#include "bridge/QXBUrl.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include "qxkernel/Utility/QXUtility.h"

namespace velmo {

namespace {

bool isSchemeStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isSchemeChar(char c) {
    return isSchemeStart(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// The values of each key in URL order, keys in order of first appearance;
// turned into the dictionary once at the end, so repeated keys cost no more
// than distinct ones.
class ArgumentCollector {
  public:
    void add(std::string_view key, std::string value) {
        // try_emplace stores the next slot index only for a new key; a repeat finds the existing
        // slot, so appending each value costs one hash lookup.
        auto [at, added] = index_.try_emplace(std::string(key), keys_.size());
        if (added)
            keys_.push_back({std::string(key), {}});
        keys_[at->second].second.push_back(std::move(value));
    }
    bool empty() const { return keys_.empty(); }
    // The first value stays a string, a key with several gets an array.
    Dictionary take() {
        Dictionary arguments;
        for (auto& [key, values] : keys_) {
            // A key seen once keeps a string; a key seen twice or more becomes an array: "a=1&a=2"
            // gives a: ["1", "2"].
            if (values.size() == 1) {
                arguments.set(std::move(key), Value(std::move(values.front())));
                continue;
            }
            Array array;
            array.reserve(values.size());
            for (auto& value : values)
                array.emplace_back(std::move(value));
            arguments.set(std::move(key), Value(std::move(array)));
        }
        return arguments;
    }

  private:
    std::vector<std::pair<std::string, std::vector<std::string>>> keys_;
    std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace

std::string_view QXBUrl::scheme(std::string_view url) {
    std::size_t colon = url.find(':');
    // No colon, a leading colon or a first character that is not a letter gives "", so "1x:y" has
    // no scheme.
    if (colon == std::string_view::npos || colon == 0 || !isSchemeStart(url[0]))
        return {};
    for (std::size_t i = 1; i < colon; ++i) {
        if (!isSchemeChar(url[i]))
            return {};
    }
    return url.substr(0, colon);
}

std::optional<std::string_view> QXBUrl::commandName(std::string_view url) {
    std::string_view schemeText = scheme(url);
    if (schemeText.empty())
        return std::nullopt;
    std::string_view rest = url.substr(schemeText.size() + 1);
    if (!rest.starts_with("//"))
        return std::nullopt;
    rest.remove_prefix(2);
    std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
    if (host.empty())
        return std::nullopt;
    return host;
}

std::optional<std::string_view> QXBUrl::query(std::string_view url) {
    std::string_view beforeFragment = url.substr(0, url.find('#'));
    std::size_t question = beforeFragment.find('?');
    if (question == std::string_view::npos || question + 1 == beforeFragment.size())
        return std::nullopt;
    return beforeFragment.substr(question + 1);
}

std::optional<Dictionary> QXBUrl::arguments(std::string_view query, PlusSign plus) {
    if (query.empty())
        return std::nullopt;
    ArgumentCollector arguments;
    std::size_t start = 0;
    // The <= bound lets the piece after the last "&" be read; start then moves past the end and
    // the loop stops.
    while (start <= query.size()) {
        std::size_t amp = query.find('&', start);
        std::size_t end = amp == std::string_view::npos ? query.size() : amp;
        std::string_view piece = query.substr(start, end - start);
        start = end + 1;
        if (piece.empty())
            continue;
        std::size_t equals = piece.find('=');
        std::string_view key = piece.substr(0, equals);
        std::string_view rawValue;
        if (equals != std::string_view::npos) {
            rawValue = piece.substr(equals + 1);
            // Everything from a second "=" on is dropped: "k=a=b" gives k the value "a".
            rawValue = rawValue.substr(0, rawValue.find('='));
        }
        std::optional<std::string> value;
        // The copy with blanks is made only when a "+" is present; otherwise the view is decoded
        // directly.
        if (plus == PlusSign::Space && rawValue.find('+') != std::string_view::npos) {
            std::string blanks(rawValue);
            for (char& c : blanks) {
                if (c == '+')
                    c = ' ';
            }
            value = QXUtility::stringByDecodingPercentEscapes(blanks);
        } else {
            value = QXUtility::stringByDecodingPercentEscapes(rawValue);
        }
        // A value that does not percent-decode drops its whole piece, key included.
        if (!value)
            continue;
        arguments.add(key, std::move(*value));
    }
    // A query made only of "&" or of undecodable pieces gives none, not an empty dictionary.
    if (arguments.empty())
        return std::nullopt;
    return arguments.take();
}

std::optional<Dictionary> QXBUrl::argumentsFromURL(std::string_view url) {
    auto queryText = query(url);
    if (!queryText)
        return std::nullopt;
    // Bridge URLs keep "+" as a literal character.
    return arguments(*queryText, PlusSign::Keep);
}

}  // namespace velmo
