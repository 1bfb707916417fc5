/*
 * Keeps the lowest and highest item ids seen, as two atomics updated by compare-and-swap loops.
 * calculateInitialMaxAndSinceIds resets the span to max 0 and min kNoMinimum, then feeds the
 * items. For example, ids 7, 3 and 12 give min 3 and max 12.
 */
#include "services/QXContentStreamingHelper.h"

#include "Classes/Database/ContentItem.h"

namespace velmo {

void QXContentStreamingHelper::calculateMaxAndSinceIdsForItem(const ContentItem& item) {
    const std::int64_t id = item.pk();
    // Excluding ids at or above kNoMinimum means the 32-bit cast below never truncates.
    if (id <= 0 || id >= kNoMinimum)
        return;
    const auto id32 = static_cast<std::int32_t>(id);
    // Compare-and-swap loops, so two feeders never lose each other's id.
    std::int32_t low = minKnownId_.load();
    // On failure compare_exchange_weak reloads low, and the loop ends once id32 is no longer below
    // it.
    while (id32 < low && !minKnownId_.compare_exchange_weak(low, id32)) {
    }
    std::int32_t high = maxKnownId_.load();
    while (id32 > high && !maxKnownId_.compare_exchange_weak(high, id32)) {
    }
}

void QXContentStreamingHelper::calculateMaxAndSinceIds(
    const std::vector<std::shared_ptr<ContentItem>>& items) {
    for (const auto& item : items) {
        if (item)
            calculateMaxAndSinceIdsForItem(*item);
    }
}

void QXContentStreamingHelper::calculateInitialMaxAndSinceIds(
    const std::vector<std::shared_ptr<ContentItem>>& items) {
    maxKnownId_ = 0;
    minKnownId_ = kNoMinimum;
    calculateMaxAndSinceIds(items);
}

}  // namespace velmo
