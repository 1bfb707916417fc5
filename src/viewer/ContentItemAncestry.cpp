#include "viewer/ContentItemAncestry.h"

#include <algorithm>
#include <cstdint>

#include "Classes/Database/ContentItem.h"

namespace velmo {

namespace {

// Deeper than any tree the application builds; a last guard for chains of
// new objects that no identity check can catch.
constexpr std::size_t kMaxDepth = 256;

}  // namespace

std::vector<std::shared_ptr<ContentItem>> ancestryOf(const std::shared_ptr<ContentItem>& item) {
    std::vector<std::shared_ptr<ContentItem>> chain;
    std::vector<std::int64_t> rows;
    for (auto current = item; current && chain.size() < kMaxDepth; current = current->parent()) {
        const bool seenObject = std::find(chain.begin(), chain.end(), current) != chain.end();
        const bool fromDatabase = current->pk() > 0;
        const bool seenRow =
            fromDatabase && std::find(rows.begin(), rows.end(), current->pk()) != rows.end();
        if (seenObject || seenRow)
            break;
        chain.push_back(current);
        if (fromDatabase)
            rows.push_back(current->pk());
    }
    return chain;
}

}  // namespace velmo
