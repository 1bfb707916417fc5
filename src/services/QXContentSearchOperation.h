#pragma once

// One search of the story archive, run on the search service's queue: it
// asks the search domain for the query's hits (or takes the answer the media
// cache kept for up to 600 seconds), turns them into search content items
// under one container item, drops duplicates (the first in the answer
// stays), orders them by relevance (highest first, answer order among
// equals) and gives each the local story's body when the content database
// has the story, else the body the media cache holds for its overflow
// address (up to three days old).
//
// The caller creates it (QXContentSearchService::search), observes its
// finish (onFinished, on the main run loop) and the service queues it.
// query, contentItems and noItemsReturned are safe to use from any thread.

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Classes/Database/ContentItemDAO.h"
#include "platform/OperationQueue.h"
#include "platform/Value.h"

namespace velmo {

class MediaCache;
class QXSearchContentItem;
class WritableDatabaseManager;

using SearchContentItemList = std::vector<std::shared_ptr<QXSearchContentItem>>;

class QXContentSearchOperation : public platform::Operation {
  public:
    static constexpr const char* kApiVersion = "2011-02-01";
    static constexpr double kTimeoutSeconds = 5;
    // How long an answer kept in the media cache is used instead of asking.
    static constexpr double kAnswerCacheSeconds = 600;
    // How old a story body kept in the media cache may be.
    static constexpr double kBodyCacheSeconds = 259200;
    static constexpr std::uint64_t kMaxAnswerBytes = 8ull * 1024 * 1024;
    // The full name the log lines carry.
    static constexpr const char* kLogName = "-[QXContentSearchOperation jsonFromURL:]";

    struct Settings {
        std::string serviceUrl;  // with its scheme; empty: no search possible
        bool useCache = true;
        std::int64_t resultSize = 30;
    };

    QXContentSearchOperation(std::string query, Settings settings,
                             std::weak_ptr<WritableDatabaseManager> database,
                             std::shared_ptr<MediaCache> cache);

    // The return fields, in the order they are asked for.
    static const std::vector<std::string>& fields();

    std::string query() const;
    void setQuery(std::string query);
    // None until a run found hits.
    std::optional<SearchContentItemList> contentItems() const;
    // Set when the search domain answered 404.
    bool noItemsReturned() const { return noItemsReturned_.load(); }

    // "<endpoint>/2011-02-01/search?q=<query>&size=<n>&return-fields=<fields>"
    std::string createURL() const;
    // The answer's text: the cached one, or the body of a 200 answer (kept
    // in the cache). None otherwise (logged).
    std::optional<std::string> jsonFromURL(const std::string& url);

    void main() override;

    // ---- The steps of a run, public so they can be measured apart ----
    // The hits ("hits" → "hit") of an answer; none when it does not parse
    // or has no hits.
    static std::optional<Array> hitsOfAnswer(std::string_view body);
    // The results of the hits: under one container item, duplicates
    // dropped, highest relevance first.
    static SearchContentItemList resultsForHits(const Array& hits, const std::string& query);

  private:
    void recoverBodies(SearchContentItemList& results);

    const Settings settings_;
    const std::weak_ptr<WritableDatabaseManager> database_;
    const std::shared_ptr<MediaCache> cache_;

    mutable std::mutex mutex_;
    std::string query_;
    std::optional<SearchContentItemList> contentItems_;
    std::atomic<bool> noItemsReturned_{false};
};

}  // namespace velmo
