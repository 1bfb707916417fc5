#pragma once

// Which rows of a list are new after a streamed batch was merged into it, so
// the list can insert just those rows instead of reloading.

#include <cstddef>
#include <memory>
#include <set>
#include <vector>

namespace velmo {

class ContentItem;

class QXContentStreamingUtilities {
  public:
    // Rows of `final` (the merged list) that are not in `original` (the list
    // before the merge). Both may hold ad rows; items are compared by pk and
    // both lists are ordered newest (highest pk) first. The walk marks at
    // most count(final) - count(original) rows; when it marks fewer, every
    // row after the walk's end is taken. Lists only use the answer to insert
    // rows and reload when the counts disagree.
    static std::set<std::size_t> indexesOfInsertedItemsInOriginal(
        const std::vector<std::shared_ptr<ContentItem>>& original,
        const std::vector<std::shared_ptr<ContentItem>>& final);
};

}  // namespace velmo
