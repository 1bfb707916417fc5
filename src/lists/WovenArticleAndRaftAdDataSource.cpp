/*
 * Weaves ad placeholder rows into the article rows at positions taken from the placement entry for
 * the list's ad section. The first build and each tag or search filter end in insertAds, which
 * weaves from the ad-free rows through weaveLocked. The ad-free snapshot is kept with the woven
 * list it was taken from. Readers get the snapshot only while that woven list is still current;
 * otherwise ad rows are stripped again.
 */
#include "lists/WovenArticleAndRaftAdDataSource.h"

#include <algorithm>
#include <limits>

#include "Classes/Database/ApplicationServices.h"
#include "Classes/Database/ContentItem.h"
#include "ads/QenvoAdManager.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "qxkernel/Utility/QXConfigManager.h"
#include "qxkernel/Utility/QXConfigSections.h"
#include "qxkernel/Utility/QXFormat.h"

namespace velmo {

namespace {

// Screens taller than this (points, portrait) read the "_568" spacing.
constexpr double kTallScreenThreshold = 480;

// The delegate's status when there is a delegate; otherwise the network
// monitor for the configured test host, as the metrics do.
bool applicationIsOnline() {
    // Any non-zero delegate status counts as online; the network monitor is asked only when there
    // is no delegate.
    if (auto delegate = ApplicationServices::shared())
        return delegate->internetConnectionStatus() != 0;
    std::string host;
    if (auto reachability = QXConfigManager::dictionaryForKey(config::kReachability))
        host = reachability->get(config::kTestHost).stringOr("");
    return platform::current().network().isReachable(host);
}

// Placement numbers are unsigned 32-bit: anything else reads as 0 or is
// clamped.
std::uint32_t placementNumber(const Value& value) {
    // Example: -5 reads as 0, and 5000000000 is clamped to 4294967295.
    const std::int64_t number = value.intValue();
    if (number <= 0)
        return 0;
    return static_cast<std::uint32_t>(
        std::min<std::int64_t>(number, std::numeric_limits<std::uint32_t>::max()));
}

ContentItemList withoutAdRows(const ContentItemList& rows) {
    ContentItemList stories;
    stories.reserve(rows.size());
    for (const auto& item : rows) {
        if (item && !item->isAd())
            stories.push_back(item);
    }
    return stories;
}

bool holdsAdRow(const ContentItemList& rows) {
    return std::any_of(rows.begin(), rows.end(),
                       [](const auto& item) { return item && item->isAd(); });
}

}  // namespace

// ---- Fields ----

std::optional<std::string> WovenArticleAndRaftAdDataSource::adSectionKey() const {
    std::lock_guard guard(lock());
    return adSectionKey_;
}

void WovenArticleAndRaftAdDataSource::setAdSectionKey(std::optional<std::string> key) {
    std::lock_guard guard(lock());
    adSectionKey_ = std::move(key);
}

std::uint32_t WovenArticleAndRaftAdDataSource::raftAdStartAfterIndex() const {
    std::lock_guard guard(lock());
    return raftAdStartAfterIndex_;
}

void WovenArticleAndRaftAdDataSource::setRaftAdStartAfterIndex(std::uint32_t value) {
    std::lock_guard guard(lock());
    raftAdStartAfterIndex_ = value;
}

std::uint32_t WovenArticleAndRaftAdDataSource::raftAdSpacingAfterIndex() const {
    std::lock_guard guard(lock());
    return raftAdSpacingAfterIndex_;
}

void WovenArticleAndRaftAdDataSource::setRaftAdSpacingAfterIndex(std::uint32_t value) {
    std::lock_guard guard(lock());
    raftAdSpacingAfterIndex_ = value;
}

// ---- Weaving ----

bool WovenArticleAndRaftAdDataSource::listAdsAvailable() const {
    if (!applicationIsOnline())
        return false;
    // Online is checked first, so the ad manager is not asked while offline.
    return QenvoAdManager::instance().adsAvailableForZone(kListZone, adSectionKey().value_or(""));
}

void WovenArticleAndRaftAdDataSource::applyPlacement(const Dictionary& entry) {
    std::uint32_t start = placementNumber(entry.get(kStartAfterIndex));
    std::uint32_t spacing = placementNumber(entry.get(kSpacingAfterIndex));
    // On a 568-point-tall screen, an entry with a "_568" spacing of 8 uses 8; a 0 or missing tall
    // value keeps the ordinary spacing.
    if (platform::current().device().screenSize.height > kTallScreenThreshold) {
        if (std::uint32_t tall = placementNumber(entry.get(kSpacingAfterIndexTall)); tall != 0)
            spacing = tall;
    }
    // Start and spacing are written under one lock, so a reader never pairs values from two
    // entries.
    std::lock_guard guard(lock());
    raftAdStartAfterIndex_ = start;
    raftAdSpacingAfterIndex_ = spacing;
}

bool WovenArticleAndRaftAdDataSource::insertAdsInto(ContentItemList& items, std::int64_t from,
                                                    std::int64_t to) {
    if (!listAdsAvailable())
        return false;
    auto placement = QXConfigManager::dictionaryForKey(kListAdPlacement);
    if (!placement)
        return false;

    const std::optional<std::string> section = adSectionKey();
    const Dictionary* entry = section ? placement->get(*section).dictionary() : nullptr;
    // The section's own entry wins and "Default" is the fallback. With neither, start and spacing
    // keep their stored values (2 and 12 unless set).
    if (!entry)
        entry = placement->get(kDefaultPlacement).dictionary();
    if (entry)
        applyPlacement(*entry);

    const std::int64_t start = raftAdStartAfterIndex();
    const std::int64_t spacing = raftAdSpacingAfterIndex();
    if (start == 0 && spacing == 0)
        return false;
    // Positions beyond the list cannot take a row.
    to = std::min<std::int64_t>(to, static_cast<std::int64_t>(items.size()) - 1);
    if (from >= to)
        return false;
    if (spacing == 0) {
        // Every ad row must be followed by stories: without a spacing the
        // positions cannot be computed, so the entry places nothing.
        if (!loggedZeroSpacing_.exchange(true)) {
            platform::log(format(
                "List ad placement for section %@ has a start of %d but no spacing; no ad rows "
                "are placed",
                section.value_or(kDefaultPlacement), start));
        }
        return false;
    }

    // Positions count in the woven list, with one ad per spacing + 1 rows. From 30 with start 2
    // and spacing 12: 2 + (28 / 12) * 13 = 28, the slot after 2 and 15.
    std::int64_t position =
        from < start ? start : start + ((from - start) / spacing) * (spacing + 1);
    // Trace over 20 stories, range 0 to 19: an ad goes in at 2 (to becomes 20), then at 15 after
    // twelve stories (to becomes 21). Position 28 ends the loop, leaving 22 rows.
    while (position <= to) {
        items.insert(items.begin() + position, ContentItem::contentItemAsAd(section.value_or("")));
        position += spacing + 1;
        // Each insertion shifts later rows down by one, so the range end moves with them.
        to += 1;
    }
    return true;
}

bool WovenArticleAndRaftAdDataSource::insertAdInto(ContentItemList& items, std::int64_t index) {
    // An index equal to the count appends; an empty list takes no ad.
    if (items.empty() || index < 0 || index > static_cast<std::int64_t>(items.size()))
        return false;
    if (!listAdsAvailable())
        return false;
    items.insert(items.begin() + index, ContentItem::contentItemAsAd(adSectionKey().value_or("")));
    return true;
}

void WovenArticleAndRaftAdDataSource::insertAds() {
    std::lock_guard guard(lock());
    if (!hasContentItems()) {
        // Building the row list weaves its ads (and lets a subclass do what
        // it does on a first build).
        getAllContentItems();
        return;
    }
    weaveLocked();
}

void WovenArticleAndRaftAdDataSource::weaveLocked() {
    // Weaving starts from the stories alone, so weaving twice never doubles
    // the ad rows.
    Rows stories = allContentItemsSansAds();
    // Ads go into this copy, leaving the snapshot itself untouched.
    ContentItemList woven = *stories;
    insertAdsInto(woven, 0, static_cast<std::int64_t>(woven.size()) - 1);
    // The base setter is used because this class's override would drop the snapshot and the
    // woven-list record about to be stored.
    DataSource::setAllContentItems(std::move(woven));
    allContentItemsSansAds_ = std::move(stories);
    // Recorded for allContentItemsSansAds: a later row list that is a different object makes the
    // snapshot stale.
    wovenRows_ = DataSource::getAllContentItems();
}

DataSource::Rows WovenArticleAndRaftAdDataSource::allContentItemsSansAds() {
    std::lock_guard guard(lock());
    Rows rows = getAllContentItems();
    // Rows compare as shared pointers, so a replaced list fails this test even when its contents
    // are equal.
    if (allContentItemsSansAds_ && rows == wovenRows_)
        return allContentItemsSansAds_;
    // A list without ad rows is returned as it is, with no copy.
    if (!holdsAdRow(*rows))
        return rows;
    return std::make_shared<const ContentItemList>(withoutAdRows(*rows));
}

// ---- Rows and filters ----

DataSource::Rows WovenArticleAndRaftAdDataSource::getAllContentItems() {
    std::lock_guard guard(lock());
    if (hasContentItems())
        return DataSource::getAllContentItems();
    // The base call builds the rows; insertAds then finds them and weaves, and the rows are read
    // again to return the woven list.
    DataSource::getAllContentItems();
    insertAds();
    return DataSource::getAllContentItems();
}

void WovenArticleAndRaftAdDataSource::setAllContentItems(ContentItemList items) {
    std::lock_guard guard(lock());
    DataSource::setAllContentItems(std::move(items));
    // Dropping both makes the next allContentItemsSansAds strip ads from the new list instead of
    // returning stories from the old one.
    allContentItemsSansAds_.reset();
    wovenRows_.reset();
}

void WovenArticleAndRaftAdDataSource::filterByTags(const std::vector<std::string>& tags,
                                                   const std::shared_ptr<ContentItem>& parent,
                                                   const std::optional<std::string>& orderBy) {
    std::lock_guard guard(lock());
    WovenArticleDataSource::filterByTags(tags, parent, orderBy);
    insertAds();
}

void WovenArticleAndRaftAdDataSource::filterByTags(const std::vector<std::string>& tags,
                                                   const std::shared_ptr<ContentItem>& parent,
                                                   const std::optional<std::string>& orderBy,
                                                   const std::optional<std::string>& groupBy,
                                                   std::int64_t limit) {
    std::lock_guard guard(lock());
    WovenArticleDataSource::filterByTags(tags, parent, orderBy, groupBy, limit);
    insertAds();
}

void WovenArticleAndRaftAdDataSource::filterBySearch(const std::optional<std::string>& term,
                                                     const std::optional<std::string>& orderBy) {
    std::lock_guard guard(lock());
    WovenArticleDataSource::filterBySearch(term, orderBy);
    insertAds();
}

}  // namespace velmo
