#pragma once

// The span of item ids a list already knows for one parent, from which the
// streaming requests for newer items (since the highest) and older items
// (up to the lowest) are built.

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace velmo {

class ContentItem;

class QXContentStreamingHelper {
  public:
    static constexpr std::int32_t kNoMinimum = std::numeric_limits<std::int32_t>::max();

    // Ids of 0 or below, and the largest 32-bit id, say nothing and are ignored.
    void calculateMaxAndSinceIdsForItem(const ContentItem& item);
    void calculateMaxAndSinceIds(const std::vector<std::shared_ptr<ContentItem>>& items);
    // Starts over from the initial span, then feeds the items.
    void calculateInitialMaxAndSinceIds(const std::vector<std::shared_ptr<ContentItem>>& items);

    std::int32_t maxKnownId() const { return maxKnownId_.load(); }
    std::int32_t minKnownId() const { return minKnownId_.load(); }

  private:
    std::atomic<std::int32_t> maxKnownId_{0};
    std::atomic<std::int32_t> minKnownId_{kNoMinimum};
};

}  // namespace velmo
