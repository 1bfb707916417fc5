#pragma once

// One request to the content streaming service, run on a background
// operation queue: it builds the request URL from its parameters, fetches the
// answer synchronously on its own thread (10 seconds at most, no cached
// answer), turns the answer's "content_items" into content items attached to
// the content database and saves them there through the database's writer
// queue.
//
// The caller creates the operation (QXContentStreamingService), sets its
// request id, may seed contentItems with items it already has, observes its
// finish (onFinished, called on the main run loop) and only then starts it.
// The seed is handed back first in the result but never saved again: seeded
// items come from the content database already, and saving them in their
// dictionary form would drop columns that form does not carry.
//
// contentItems, requestId, noItemsReturned and url are safe to read and write
// from any thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Classes/Database/ContentItemDAO.h"
#include "platform/OperationQueue.h"
#include "platform/Value.h"
#include "services/QXContentStreamingParameter.h"

namespace velmo {

class QXDatabaseManager;
class WritableDatabaseManager;

class QXContentStreamingOperation : public platform::Operation {
  public:
    static constexpr double kTimeoutSeconds = 10;
    // A streamed answer larger than this is refused.
    static constexpr std::uint64_t kMaxAnswerBytes = 32ull * 1024 * 1024;
    // An item with a text larger than this (a title, a story's HTML) is
    // dropped: no story needs that much, and saving it would hold the
    // writer for seconds.
    static constexpr std::size_t kMaxFieldBytes = 1024 * 1024;

    // serviceUrl: the configured "ServiceURL" (empty: no streaming possible).
    // database: the content database, taken by the creator on the main thread.
    QXContentStreamingOperation(std::vector<QXContentStreamingParameter> parameters,
                                std::string serviceUrl,
                                std::weak_ptr<WritableDatabaseManager> database);

    const std::vector<QXContentStreamingParameter>& parameters() const { return parameters_; }

    // None until the caller seeds it or the run adds items.
    std::optional<ContentItemList> contentItems() const;
    void setContentItems(std::optional<ContentItemList> items);
    std::int32_t requestId() const { return requestId_.load(); }
    void setRequestId(std::int32_t id) { requestId_ = id; }
    // Set when the network or the server says there is nothing (not
    // connected, or 404).
    bool noItemsReturned() const { return noItemsReturned_.load(); }
    void setNoItemsReturned(bool value) { noItemsReturned_ = value; }
    // The request URL once the run has built it.
    std::string url() const;

    // "<ServiceURL>/p/<parents>/m/<max ids>/s/<since ids>", each list
    // comma-separated in parameter order.
    std::string createURL() const;
    // The answer's body when the status is 200; none otherwise (logged).
    std::optional<std::string> jsonFromURL(const std::string& url);

    void main() override;

    // ---- The steps of a run, public so they can be measured apart ----
    // The answer's "content_items" as content items attached to the
    // database, in order (elements that are not objects are skipped), read
    // straight from the text; an item with a text over kMaxFieldBytes is
    // dropped with a log line. None when the answer is not a JSON object,
    // lacks the member, or the array is empty.
    static std::optional<ContentItemList> contentItemsOfAnswer(
        const std::string& body, const std::shared_ptr<QXDatabaseManager>& database);

  private:
    const std::vector<QXContentStreamingParameter> parameters_;
    const std::string serviceUrl_;
    const std::weak_ptr<WritableDatabaseManager> database_;

    mutable std::mutex mutex_;
    std::optional<ContentItemList> contentItems_;
    std::string url_;
    std::atomic<std::int32_t> requestId_{0};
    std::atomic<bool> noItemsReturned_{false};
};

}  // namespace velmo
