/*
 * Runs one streaming request. main builds the URL from the const parameters and stores it under
 * the mutex, fetches the body with jsonFromURL, and reads the "content_items" array into items
 * with contentItemsOfAnswer. It then passes them to the database's saveStreamedContentItems and
 * appends the kept items to contentItems_, after any seed. The mutex guards contentItems_ and
 * url_, which other threads read through the accessors; noItemsReturned_ is atomic and set only by
 * the fetch. Each step returns early on failure or cancellation and leaves contentItems_ as it
 * was.
 */
#include "services/QXContentStreamingOperation.h"

#include <algorithm>

#include "Classes/Database/ContentItem.h"
#include "Classes/Database/ContentItemValues.h"
#include "Classes/Database/WritableDatabaseManager.h"
#include "platform/Http.h"
#include "platform/JsonObjects.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "qxkernel/Utility/QXFormat.h"
#include "services/HttpStatusText.h"

namespace velmo {

namespace {

// "12,34" for two entries, "12" for one.
template <typename Field>
std::string joinedIds(const std::vector<QXContentStreamingParameter>& parameters, Field field) {
    std::string text;
    for (const auto& parameter : parameters) {
        // The separator goes before every entry but the first, so there is no trailing comma; with
        // no parameters the text stays empty.
        if (!text.empty())
            text += ',';
        text += format("%d", field(parameter));
    }
    return text;
}

// The size of the largest text in the value (strings of arrays and
// dictionaries included).
std::size_t largestText(const Value& value) {
    // Strings end the recursion with their length; any other scalar adds nothing, so the result
    // stays 0.
    if (const std::string* text = value.string())
        return text->size();
    std::size_t largest = 0;
    if (const Array* array = value.array()) {
        for (const Value& each : *array)
            largest = std::max(largest, largestText(each));
    } else if (const Dictionary* dictionary = value.dictionary()) {
        // Keys are measured as well as values, so an oversized key also counts.
        for (const auto& [key, each] : *dictionary)
            largest = std::max({largest, key.size(), largestText(each)});
    }
    return largest;
}

}  // namespace

QXContentStreamingOperation::QXContentStreamingOperation(
    std::vector<QXContentStreamingParameter> parameters, std::string serviceUrl,
    std::weak_ptr<WritableDatabaseManager> database)
    : parameters_(std::move(parameters)),
      serviceUrl_(std::move(serviceUrl)),
      database_(std::move(database)) {}

// Returns its own copy of the optional, taken under the lock, so a later append by main does not
// change what the caller holds.
std::optional<ContentItemList> QXContentStreamingOperation::contentItems() const {
    std::lock_guard lock(mutex_);
    return contentItems_;
}

void QXContentStreamingOperation::setContentItems(std::optional<ContentItemList> items) {
    std::lock_guard lock(mutex_);
    contentItems_ = std::move(items);
}

std::string QXContentStreamingOperation::url() const {
    std::lock_guard lock(mutex_);
    return url_;
}

// Reads only const members, so no lock is needed. For example, parents with pks 12 and 34, maxIds
// 0 and 50 and sinceIds 5 and 0 give "<serviceUrl>/p/12,34/m/0,50/s/5,0".
std::string QXContentStreamingOperation::createURL() const {
    const std::string parents =
        joinedIds(parameters_, [](const QXContentStreamingParameter& p) { return p.parentId(); });
    const std::string maxIds =
        joinedIds(parameters_, [](const QXContentStreamingParameter& p) { return p.maxId; });
    const std::string sinceIds =
        joinedIds(parameters_, [](const QXContentStreamingParameter& p) { return p.sinceId; });
    return format("%@/p/%@/m/%@/s/%@", serviceUrl_, parents, maxIds, sinceIds);
}

std::optional<std::string> QXContentStreamingOperation::jsonFromURL(const std::string& url) {
    platform::HttpRequest request;
    request.url = url;
    // Skipping the cache means every run asks the server; the body limit refuses answers above
    // kMaxAnswerBytes.
    request.ignoreCache = true;
    request.timeoutSeconds = kTimeoutSeconds;
    request.maxBodyBytes = kMaxAnswerBytes;
    // A cancelled operation ends its transfer instead of holding its thread.
    platform::HttpResult result = platform::current().http().send(request, {}, &cancellationFlag());

    if (!result.ok()) {
        // A failed result may carry no error; a default HttpError then supplies the code and text
        // for the log line.
        const platform::HttpError error = result.error.value_or(platform::HttpError{});
        platform::log(format(
            "Error retrieving data for url = %@\n%@", url,
            format("Error Domain=NSURLErrorDomain Code=%d \"%@\"", error.code, error.description)));
        // Only a not-connected failure marks the operation as having no items; timeouts and other
        // errors just return none.
        if (error.code == platform::HttpError::NotConnected)
            noItemsReturned_ = true;
        return std::nullopt;
    }
    const platform::HttpResponse& response = *result.response;
    if (response.status != 200) {
        platform::log(format("Response for url = %@\n%d: %@", url, response.status,
                             localizedStringForStatusCode(response.status)));
        // 404 is the one status that sets noItemsReturned_; other non-200 statuses are only
        // logged.
        if (response.status == 404)
            noItemsReturned_ = true;
        return std::nullopt;
    }
    // An empty 200 body counts as no answer, without setting noItemsReturned_.
    if (response.body.empty())
        return std::nullopt;
    return response.body;
}

// Walks the array as a stream. startObject resets the per-item size and id, member feeds each
// field to the builder while measuring its text, and endObject finishes the item and keeps it only
// if no text passed kMaxFieldBytes.
std::optional<ContentItemList> QXContentStreamingOperation::contentItemsOfAnswer(
    const std::string& body, const std::shared_ptr<QXDatabaseManager>& database) {
    ContentItemList items;
    ContentItem::StreamedBuilder builder;
    // The largest text of the object so far, and its id for the log line.
    std::size_t largest = 0;
    std::int64_t id = 0;
    json::ObjectVisitor visitor;
    visitor.startObject = [&] {
        largest = 0;
        id = 0;
    };
    visitor.member = [&](const json::Member& member) {
        // Strings are measured directly, arrays and dictionaries through largestText, and other
        // scalars add nothing.
        if (auto text = member.string())
            largest = std::max(largest, text->size());
        else if (member.type() == Value::Type::Array || member.type() == Value::Type::Dictionary)
            largest = std::max(largest, largestText(member.value()));
        // The id serves only the drop log line.
        if (member.key() == "id")
            id = member.value().intValue();
        builder.add(member.key(), content_values::StreamedField(member));
    };
    visitor.endObject = [&] {
        // The builder is finished before the size check, for dropped items too.
        auto item = builder.finish();
        if (largest > kMaxFieldBytes) {
            platform::log(
                format("Streamed item %lld dropped: it holds a text of %llu bytes (at "
                       "most %llu are taken)",
                       static_cast<long long>(id), static_cast<unsigned long long>(largest),
                       static_cast<unsigned long long>(kMaxFieldBytes)));
            return;
        }
        items.push_back(std::move(item));
        // Every kept item is attached to the database main passes in.
        items.back()->setDatabase(database);
    };
    const std::optional<std::size_t> elements =
        json::forEachObjectInArray(body, "content_items", visitor);
    // None when parsing fails or the array has no elements. An array whose objects were all
    // dropped still gives an empty list, which main then saves and appends.
    if (!elements || *elements == 0)
        return std::nullopt;
    return items;
}

void QXContentStreamingOperation::main() {
    const std::string requestUrl = createURL();
    {
        std::lock_guard lock(mutex_);
        // url_ is recorded before the address check, so url() reports the attempted address even
        // when nothing is sent.
        url_ = requestUrl;
    }
    // Without a service address, the URL has no host; the run ends with no request and
    // contentItems_ unchanged.
    if (serviceUrl_.empty()) {
        platform::log("No content streaming address is configured; nothing was requested");
        return;
    }
    std::optional<std::string> body = jsonFromURL(requestUrl);
    // Cancellation is checked right after the fetch, so a cancelled run neither parses nor saves.
    if (!body || isCancelled())
        return;
    // The database is held weakly; if it has been released, the answer is discarded.
    std::shared_ptr<WritableDatabaseManager> database = database_.lock();
    if (!database)
        return;
    std::optional<ContentItemList> answer = contentItemsOfAnswer(*body, database);
    if (!answer)
        return;

    ContentItemList received = std::move(*answer);
    if (isCancelled())
        return;
    // Only what this answer brought is written (the seed is in the
    // database), and only what may be written is handed back.
    std::vector<std::int64_t> parents;
    // Parents are passed in parameter order, as in the URL; a parameter without a parent
    // contributes 0.
    for (const auto& parameter : parameters_)
        parents.push_back(parameter.parentId());
    ContentItemList kept = database->saveStreamedContentItems(received, parents).kept;
    // The lock is taken only after the save, so readers of contentItems() are not blocked while
    // the database writes.
    std::lock_guard lock(mutex_);
    // Without a seed, the list is created here; with one, the new items follow it.
    if (!contentItems_) {
        contentItems_ = ContentItemList{};
        contentItems_->reserve(kept.size());
    }
    contentItems_->insert(contentItems_->end(), kept.begin(), kept.end());
}

}  // namespace velmo
