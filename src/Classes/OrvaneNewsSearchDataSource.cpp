/*
 * Builds the data source for one search's results and answers every lookup from that fixed list
 * instead of the content database. create fills the fields and ad settings under the source's
 * lock, then hands the same items to the base list and inserts ad rows. The base list therefore
 * holds ads while results() keeps the bare results.
 */
#include "Classes/OrvaneNewsSearchDataSource.h"

#include "Classes/Database/ContentItem.h"
#include "Classes/Database/ContentItemUtilities.h"
#include "viewer/OrvaneNewsSearchMarrowcapViewer.h"

namespace velmo {

namespace {

constexpr std::uint32_t kDefaultAdStart = 2;
constexpr std::uint32_t kDefaultAdSpacing = 5;

}  // namespace

std::shared_ptr<OrvaneNewsSearchDataSource> OrvaneNewsSearchDataSource::create(
    ContentItemList results, std::string query) {
    auto source = DataSource::create<OrvaneNewsSearchDataSource>();
    {
        std::lock_guard guard(source->lock());
        // Copied, not moved: results is moved into the base list below, and results() must go on
        // returning the list without ad rows.
        source->results_ = results;
        source->query_ = std::move(query);
        // The ad start, spacing and section are set before insertAds runs.
        source->setRaftAdStartAfterIndex(kDefaultAdStart);
        source->setRaftAdSpacingAfterIndex(kDefaultAdSpacing);
        source->setAdSectionKey(std::string(kAdSection));
    }
    source->setAllContentItems(std::move(results));
    source->insertAds();
    return source;
}

ContentItemList OrvaneNewsSearchDataSource::results() const {
    std::lock_guard guard(lock());
    return results_;
}

// Whatever item is asked about, the answer is the whole result list, so the search list never
// reads below an item from the database.
std::optional<ContentItemList> OrvaneNewsSearchDataSource::getAllContentItemsBelow(
    const std::shared_ptr<ContentItem>& /*item*/) {
    return results();
}

// Each lookup copies the results under the lock through results(); the id is compared as its
// integer value.
std::shared_ptr<ContentItem> OrvaneNewsSearchDataSource::contentItemForId(const Value& id) const {
    return ContentItemUtilities::findContentItemById(results(), id.intValue());
}

std::shared_ptr<ContentItem> OrvaneNewsSearchDataSource::contentItemForDigest(
    std::string_view digest) const {
    return ContentItemUtilities::findContentItemByDigest(results(), digest);
}

std::shared_ptr<ui::ViewController> OrvaneNewsSearchDataSource::viewControllerForSelectedIndexPath(
    const IndexPath& indexPath) {
    auto item = contentItemForIndexPath(indexPath);
    // A row without an item, or an ad row, opens nothing; otherwise the viewer gets this source
    // and the query as its search terms.
    if (!item || item->isAd())
        return nullptr;
    auto viewer = std::make_shared<OrvaneNewsSearchMarrowcapViewer>();
    viewer->searchTerms = query();
    viewer->setDataSource(shared_from_this());
    viewer->setSwipeList(generateMWSwipeList());
    viewer->loadFromContentItem(item);
    return viewer;
}

}  // namespace velmo
