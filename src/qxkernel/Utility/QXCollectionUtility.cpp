/*
 * Merges nested dictionaries and reads and writes piped text lists. The Value overload of
 * deepMergeDictionary unwraps both sides and hands them to the Dictionary overload. That overload
 * recurses wherever both sides hold a dictionary under the same key. The piped reader and writer
 * share the same "|...|" framing, so a written list reads back.
 */
#include "qxkernel/Utility/QXCollectionUtility.h"

#include <algorithm>

namespace velmo {

Dictionary QXCollectionUtility::deepMergeDictionary(const Dictionary& base,
                                                    const Dictionary& overlay) {
    // Merging a dictionary with itself gives the same content, so the walk is skipped.
    if (&base == &overlay)
        return base;
    Dictionary merged = base;
    for (const auto& [key, value] : overlay) {
        const Dictionary* overlayDictionary = value.dictionary();
        const Dictionary* baseDictionary = base.get(key).dictionary();
        // For example base {a:{x:1,y:2}, b:[1]} with overlay {a:{y:3}, b:[2]} gives {a:{x:1,y:3},
        // b:[2]}: a is merged, while the array b is replaced whole.
        if (overlayDictionary && baseDictionary) {
            merged.set(key, Value(deepMergeDictionary(*baseDictionary, *overlayDictionary)));
        } else {
            merged.set(key, value);
        }
    }
    return merged;
}

Value QXCollectionUtility::deepMergeDictionary(const Value& base, const Value& overlay) {
    auto baseDictionary = base.sharedDictionary();
    auto overlayDictionary = overlay.sharedDictionary();
    if (!overlayDictionary)
        return baseDictionary ? Value(baseDictionary) : Value();
    if (!baseDictionary)
        return Value(overlayDictionary);
    // The same shared dictionary on both sides merges into itself.
    if (baseDictionary == overlayDictionary)
        return Value(baseDictionary);
    return Value(deepMergeDictionary(*baseDictionary, *overlayDictionary));
}

std::vector<std::string> QXCollectionUtility::convertPipedStringToArray(std::string_view piped) {
    std::vector<std::string> pieces;
    if (piped.size() < 2)
        return pieces;
    // For example "|a||b|" leaves "a||b", which splits into "a", "" and "b".
    std::string_view inner = piped.substr(1, piped.size() - 2);
    // An empty list is written as "||"; it must read back empty, not as one
    // empty tag.
    if (inner.empty())
        return pieces;
    // One piece for each bar plus one, so the vector does not reallocate while it fills.
    pieces.reserve(static_cast<std::size_t>(std::count(inner.begin(), inner.end(), '|')) + 1);
    std::size_t start = 0;
    while (true) {
        std::size_t bar = inner.find('|', start);
        if (bar == std::string_view::npos) {
            // The piece after the last bar, which is empty when inner ends in "|".
            pieces.emplace_back(inner.substr(start));
            break;
        }
        pieces.emplace_back(inner.substr(start, bar - start));
        start = bar + 1;
    }
    return pieces;
}

std::optional<std::vector<std::string>> QXCollectionUtility::convertPipedStringToArray(
    const Value& piped) {
    const std::string* text = piped.string();
    if (!text)
        return std::nullopt;
    return convertPipedStringToArray(std::string_view(*text));
}

std::string QXCollectionUtility::convertArrayToPipedString(const std::vector<std::string>& pieces) {
    std::string out = "|";
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // A bar goes only between pieces; the opening and closing bars are added outside the loop.
        if (i > 0)
            out += '|';
        out += pieces[i];
    }
    out += '|';
    return out;
}

}  // namespace velmo
