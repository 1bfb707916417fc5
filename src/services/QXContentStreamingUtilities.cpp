#include "services/QXContentStreamingUtilities.h"

#include "Classes/Database/ContentItem.h"

namespace velmo {

namespace {

bool isAdRow(const std::shared_ptr<ContentItem>& item) {
    return item && item->isAd();
}

std::int64_t pkOf(const std::shared_ptr<ContentItem>& item) {
    return item ? item->pk() : 0;
}

}  // namespace

std::set<std::size_t> QXContentStreamingUtilities::indexesOfInsertedItemsInOriginal(
    const std::vector<std::shared_ptr<ContentItem>>& original,
    const std::vector<std::shared_ptr<ContentItem>>& final) {
    std::set<std::size_t> inserted;
    if (final.size() <= original.size())
        return inserted;
    const std::size_t need = final.size() - original.size();

    std::size_t i = 0;
    std::size_t j = 0;
    while (j < original.size() && i < final.size() && inserted.size() < need) {
        const auto& merged = final[i];
        const auto& prior = original[j];
        if (isAdRow(merged) != isAdRow(prior)) {
            inserted.insert(i++);
        } else if (pkOf(prior) < pkOf(merged)) {
            inserted.insert(i++);
        } else if (pkOf(prior) == pkOf(merged)) {
            ++i;
            ++j;
        } else {
            // The prior row is gone from the merged list (a duplicate that was
            // replaced): only the prior side moves on. Nothing is marked, since
            // j is a position in the prior list, not a row of the merged one.
            ++j;
        }
    }
    if (inserted.size() < need) {
        for (; i < final.size(); ++i)
            inserted.insert(i);
    }
    return inserted;
}

}  // namespace velmo
