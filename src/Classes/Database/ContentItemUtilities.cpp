/*
 * Lookups and de-duplication over item lists already in memory. The two finders return an item
 * only when exactly one matches, by digest wildcard or by pk. De-duplication keeps the first item
 * of each key in original order; the default key is the detail's source URL, or the title when
 * there is no detail.
 */
#include "Classes/Database/ContentItemUtilities.h"

#include <unordered_set>

#include "Classes/Database/ContentItem.h"

namespace velmo {

// Example: text "abc", pattern "a*c": "a" matches; "*" sets starAt 1 and textAtStar 0; "b" fails
// against "c", so p returns to 2 and t to 1; "b" fails again, p 2, t 2; "c" matches and the
// pattern ends, so true.
bool ContentItemUtilities::matchesWildcard(std::string_view text, std::string_view pattern) {
    // Greedy matching with one back-track point: the last "*" seen.
    std::size_t t = 0, p = 0;
    std::size_t starAt = std::string_view::npos, textAtStar = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
            ++t;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            textAtStar = t;
        } else if (starAt != std::string_view::npos) {
            // Lets the last star absorb one more text character and retries the rest of the
            // pattern from just after it.
            p = starAt + 1;
            t = ++textAtStar;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty remainder, so an empty text matches "" or "**" but not "?".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::shared_ptr<ContentItem> ContentItemUtilities::findContentItemByDigest(
    const ContentItemList& items, std::string_view pattern) {
    std::shared_ptr<ContentItem> found;
    for (const auto& item : items) {
        if (!item || !item->digest() || !matchesWildcard(*item->digest(), pattern))
            continue;
        // A second match makes the result ambiguous, so none is returned at once.
        if (found)
            return nullptr;
        found = item;
    }
    return found;
}

std::shared_ptr<ContentItem> ContentItemUtilities::findContentItemById(const ContentItemList& items,
                                                                       std::int64_t pk) {
    std::shared_ptr<ContentItem> found;
    for (const auto& item : items) {
        if (!item || item->pk() != pk)
            continue;
        if (found)
            return nullptr;
        found = item;
    }
    return found;
}

void ContentItemUtilities::removeDuplicatesInArray(ContentItemList& items) {
    // Reading the detail may query the database; an item with a detail but no source URL gets no
    // key and is kept, since the title is not used then.
    removeDuplicatesInArray(items, [](const ContentItem& item) -> std::optional<std::string> {
        if (auto detail = item.detail())
            return detail->sourceUrl();
        return item.title();
    });
}

void ContentItemUtilities::removeDuplicatesInArray(ContentItemList& items, const KeyFunction& key) {
    std::unordered_set<std::string> seen;
    ContentItemList kept;
    kept.reserve(items.size());
    for (auto& item : items) {
        // Null items get no key and are kept in place.
        std::optional<std::string> itemKey = item ? key(*item) : std::nullopt;
        // A failed insert means the key was already seen, so this later item is dropped.
        if (itemKey && !seen.insert(*itemKey).second)
            continue;
        kept.push_back(std::move(item));
    }
    items = std::move(kept);
}

}  // namespace velmo
