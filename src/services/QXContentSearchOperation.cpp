/*
 * Runs one search in main as a fixed pipeline: createURL, jsonFromURL, hitsOfAnswer,
 * resultsForHits, then recoverBodies. It checks for cancellation between the steps. Any early
 * return leaves contentItems none. The results are published under mutex_ only at the very end,
 * after a last cancellation check. query_ and contentItems_ are guarded by mutex_ and
 * noItemsReturned_ is atomic. settings_, database_ and cache_ are fixed at construction and read
 * without a lock.
 */
#include "services/QXContentSearchOperation.h"

#include <algorithm>

#include "Classes/Database/ContentItemUtilities.h"
#include "Classes/Database/MediaCache.h"
#include "Classes/Database/WritableDatabaseManager.h"
#include "platform/Http.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "qxkernel/Utility/QXFormat.h"
#include "qxkernel/Utility/QXUtility.h"
#include "services/HttpStatusText.h"
#include "services/QXSearchContentItem.h"

namespace velmo {

namespace {

// Every failure line starts with kLogName.
void logFailure(const std::string& text) {
    platform::log(format("%s: %@", QXContentSearchOperation::kLogName, text));
}

}  // namespace

QXContentSearchOperation::QXContentSearchOperation(std::string query, Settings settings,
                                                   std::weak_ptr<WritableDatabaseManager> database,
                                                   std::shared_ptr<MediaCache> cache)
    : settings_(std::move(settings)),
      database_(std::move(database)),
      cache_(std::move(cache)),
      query_(std::move(query)) {}

// Built once on first call; each URL asks for these fields, joined with commas.
const std::vector<std::string>& QXContentSearchOperation::fields() {
    static const std::vector<std::string> kFields = {"data",         "html_fragment",  "keywords",
                                                     "overflow_url", "pub_date",       "resources",
                                                     "tags",         "text_relevance", "title"};
    return kFields;
}

// Returns a copy taken under the lock, since setQuery may run on another thread while the
// operation runs.
std::string QXContentSearchOperation::query() const {
    std::lock_guard lock(mutex_);
    return query_;
}

void QXContentSearchOperation::setQuery(std::string query) {
    std::lock_guard lock(mutex_);
    query_ = std::move(query);
}

std::optional<SearchContentItemList> QXContentSearchOperation::contentItems() const {
    std::lock_guard lock(mutex_);
    return contentItems_;
}

// The comma-joined field list is escaped as a single parameter, so its commas are escaped as well.
std::string QXContentSearchOperation::createURL() const {
    std::string joined;
    for (const std::string& field : fields()) {
        if (!joined.empty())
            joined += ',';
        joined += field;
    }
    // Every character that could end the value ("&", "=", "+", blanks) is
    // escaped, so the query arrives as typed.
    return format("%@/%@/search?q=%@&size=%d&return-fields=%@", settings_.serviceUrl, kApiVersion,
                  QXUtility::stringByURLEncodingStringParameter(query()), settings_.resultSize,
                  QXUtility::stringByURLEncodingStringParameter(joined));
}

std::optional<std::string> QXContentSearchOperation::jsonFromURL(const std::string& url) {
    // If the cache says it has the answer but dataForURL then returns nothing, the search falls
    // through to the network.
    if (settings_.useCache && cache_ && cache_->haveImageForURL(url, kAnswerCacheSeconds)) {
        if (auto kept = cache_->dataForURL(url, kAnswerCacheSeconds))
            return *kept;
    }
    platform::HttpRequest request;
    request.url = url;
    request.timeoutSeconds = kTimeoutSeconds;
    request.maxBodyBytes = kMaxAnswerBytes;
    // The cancellation flag is passed in so that cancelling the operation can stop a request that
    // is in flight.
    platform::HttpResult result = platform::current().http().send(request, {}, &cancellationFlag());
    if (!result.ok()) {
        // A failure without an error object still logs, with the default code and description.
        const platform::HttpError error = result.error.value_or(platform::HttpError{});
        logFailure(format(
            "Error retrieving data for url = %@\n%@", url,
            format("Error Domain=NSURLErrorDomain Code=%d \"%@\"", error.code, error.description)));
        return std::nullopt;
    }
    const platform::HttpResponse& response = *result.response;
    // Any status other than 200 is a failure. Only a 404 marks noItemsReturned_.
    if (response.status != 200) {
        logFailure(format("Response for url = %@\n%d: %@", url, response.status,
                          localizedStringForStatusCode(response.status)));
        if (response.status == 404)
            noItemsReturned_ = true;
        return std::nullopt;
    }
    // Only a 200 answer is written to the cache, keyed by the full URL.
    if (settings_.useCache && cache_)
        cache_->setData(response.body, url);
    return response.body;
}

std::optional<Array> QXContentSearchOperation::hitsOfAnswer(std::string_view body) {
    std::optional<Value> answer = json::parse(body);
    if (!answer)
        return std::nullopt;
    // A missing key or a value that is not an array gives no array. An empty hit list is treated
    // the same way, so contentItems stays none, just as after a failure.
    const Array* hits = (*answer)["hits"]["hit"].array();
    if (!hits || hits->empty())
        return std::nullopt;
    return *hits;
}

SearchContentItemList QXContentSearchOperation::resultsForHits(const Array& hits,
                                                               const std::string& query) {
    // A fresh container item is made from the query on every call, and each result becomes its
    // child.
    auto container = QXSearchContentItem::containerItem(query);
    ContentItemList items;
    items.reserve(hits.size());
    for (const Value& hit : hits) {
        const Dictionary* fieldsOfHit = hit.dictionary();
        // A hit that is not a dictionary is skipped.
        if (!fieldsOfHit)
            continue;
        auto item = QXSearchContentItem::initWithDictionary(*fieldsOfHit);
        item->setParent(container);
        items.push_back(std::move(item));
    }
    // Runs before the sort, so which duplicate survives depends on the answer's order and not on
    // relevance.
    ContentItemUtilities::removeDuplicatesInArray(items);
    // Stable: results of equal relevance keep the answer's order.
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
        // Descending order: for example, display orders 3, 5, 5 become 5, 5, 3, and the two 5s
        // keep their answer order.
        return a->displayOrder() > b->displayOrder();
    });
    SearchContentItemList results;
    results.reserve(items.size());
    for (auto& item : items)
        results.push_back(std::static_pointer_cast<QXSearchContentItem>(std::move(item)));
    return results;
}

void QXContentSearchOperation::recoverBodies(SearchContentItemList& results) {
    // Locked once for the whole loop. If the database is gone, the lookup at the local branch is
    // skipped and only the cache is consulted.
    std::shared_ptr<WritableDatabaseManager> database = database_.lock();
    ContentItemDAO dao(database);
    for (const auto& result : results) {
        // Checked before each item, so a cancel stops partway; main then discards the results.
        if (isCancelled())
            return;
        auto detail = result->detail();
        if (!result->overflowUrl() || !detail)
            continue;
        std::optional<std::string> body;
        // When the database knows the item, the cache is not consulted, even if the local detail
        // has no fragment.
        if (auto local = database ? dao.contentItemForId(Value(result->pk())) : nullptr) {
            if (auto localDetail = local->detail())
                body = localDetail->htmlFragment();
        } else if (cache_ && cache_->haveImageForURL(*result->overflowUrl(), kBodyCacheSeconds)) {
            // Only what the cache holds: a body is never fetched here.
            if (auto kept = cache_->dataForURL(*result->overflowUrl(), kBodyCacheSeconds))
                body = *kept;
        }
        // An empty or missing body leaves the detail's fragment as the answer gave it.
        if (body && !body->empty())
            detail->setHtmlFragment(std::move(body));
    }
}

void QXContentSearchOperation::main() {
    if (settings_.serviceUrl.empty()) {
        platform::log("No search endpoint is configured; nothing was requested");
        return;
    }
    std::optional<std::string> body = jsonFromURL(createURL());
    if (!body || isCancelled())
        return;
    std::optional<Array> hits = hitsOfAnswer(*body);
    if (!hits)
        return;
    SearchContentItemList results = resultsForHits(*hits, query());
    recoverBodies(results);
    if (isCancelled())
        return;
    // Published in one step, so a reader of contentItems sees either none or the finished list.
    std::lock_guard lock(mutex_);
    contentItems_ = std::move(results);
}

}  // namespace velmo
