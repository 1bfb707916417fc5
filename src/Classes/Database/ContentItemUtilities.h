#pragma once

// Lookups and de-duplication over lists of items already in memory.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Classes/Database/ContentItemDAO.h"

namespace velmo {

class ContentItemUtilities {
  public:
    ContentItemUtilities() = delete;

    using KeyFunction = std::function<std::optional<std::string>(const ContentItem&)>;

    // The one item whose digest matches the pattern ("*" any run, "?" any
    // one character, case-sensitive); none when no item or several match.
    static std::shared_ptr<ContentItem> findContentItemByDigest(const ContentItemList& items,
                                                                std::string_view pattern);
    // The one item with that pk; none when no item or several have it.
    static std::shared_ptr<ContentItem> findContentItemById(const ContentItemList& items,
                                                            std::int64_t pk);
    // Keyed by the detail's source address when the item has a detail,
    // otherwise by the title.
    static void removeDuplicatesInArray(ContentItemList& items);
    // Keeps the first item of each key and removes, in place, every later
    // one; items whose key is none are neither remembered nor removed.
    static void removeDuplicatesInArray(ContentItemList& items, const KeyFunction& key);

    // Whether the text matches the pattern of findContentItemByDigest.
    static bool matchesWildcard(std::string_view text, std::string_view pattern);
};

}  // namespace velmo
