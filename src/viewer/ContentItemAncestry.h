#pragma once

// The walk up a content item's parents: the item first, then each parent,
// ending at the root. The walk stops where it would come back to an item
// already met (the same object, or the same database row), so a tree with a
// cycle (an item that is its own parent, or two that are each other's) ends.

#include <memory>
#include <vector>

namespace velmo {

class ContentItem;

std::vector<std::shared_ptr<ContentItem>> ancestryOf(const std::shared_ptr<ContentItem>& item);

}  // namespace velmo
