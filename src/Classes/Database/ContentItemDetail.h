#pragma once

// The heavy part of a story: one row of content_item_details (excerpt, HTML
// body, source, lead image, video length). A detail is read from a row, from
// a streaming dictionary or from a saved-items archive record, and adds its
// entries to an item's dictionary form.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Value.h"

namespace velmo {

class QXDatabaseManager;
class SQLResultSet;
namespace content_values {
class StreamedField;
enum class StreamedKey;
}  // namespace content_values

class ContentItemDetail {
  public:
    ContentItemDetail() = default;

    // ---- Building ----
    // From the row the cursor is on.
    static std::shared_ptr<ContentItemDetail> contentItemDetailWithResultSet(
        const SQLResultSet& row, const std::shared_ptr<QXDatabaseManager>& database);
    // From a dictionary of the streaming service (the item's own dictionary).
    static std::shared_ptr<ContentItemDetail> initWithDictionary(const Dictionary& dictionary);
    // Takes one member of such a dictionary (others are ignored); a later
    // member of a key replaces an earlier one.
    void setStreamedField(content_values::StreamedKey key,
                          const content_values::StreamedField& field);
    // From an archive record (see ContentItemArchive.h); none when the record
    // is not a dictionary.
    static std::shared_ptr<ContentItemDetail> initWithCoder(const Value& record);
    // The archive record of version 1.
    Dictionary encodeWithCoder() const;

    // ---- Dictionary form ----
    Dictionary convertToDictionary(bool verbose = true) const;
    // Adds "excerpt" and "source" (when present) and "duration"; verbose also
    // "html_fragment", "source_url", "image_url", "image_caption" (when present).
    void addToDictionary(Dictionary& dictionary, bool verbose) const;

    // The display text of a publication time: the configuration's
    // "ArticleDateFormat" of "MarrowcapHtmlPackage" (or "EEEE, MMM d, yyyy -
    // h:mma"), with a final "AM"/"PM" written in lower case.
    static std::string timeAsFormattedDate(std::int64_t secondsSince1970);

    // The columns of content_item_details, in order.
    static const std::vector<std::string>& databaseFieldNames();
    // A detail never redirects a selection.
    std::optional<std::string> jumpUrl() const { return std::nullopt; }

    // ---- Fields ----
    std::int64_t pk() const { return pk_; }
    void setPk(std::int64_t pk) { pk_ = pk; }
    const std::optional<std::string>& excerpt() const { return excerpt_; }
    void setExcerpt(std::optional<std::string> v) { excerpt_ = std::move(v); }
    const std::optional<std::string>& htmlFragment() const { return htmlFragment_; }
    void setHtmlFragment(std::optional<std::string> v) { htmlFragment_ = std::move(v); }
    const std::optional<std::string>& source() const { return source_; }
    void setSource(std::optional<std::string> v) { source_ = std::move(v); }
    const std::optional<std::string>& sourceUrl() const { return sourceUrl_; }
    void setSourceUrl(std::optional<std::string> v) { sourceUrl_ = std::move(v); }
    const std::optional<std::string>& imageUrl() const { return imageUrl_; }
    void setImageUrl(std::optional<std::string> v) { imageUrl_ = std::move(v); }
    const std::optional<std::string>& imageCaption() const { return imageCaption_; }
    void setImageCaption(std::optional<std::string> v) { imageCaption_ = std::move(v); }
    std::int64_t duration() const { return duration_; }
    void setDuration(std::int64_t v) { duration_ = v; }
    // The publication time, carried only by archive records of version 0.
    std::int64_t time() const { return time_; }
    void setTime(std::int64_t v) { time_ = v; }
    // Every non-NULL column of the row, as text, by lower-case column name.
    const Dictionary& allAttributes() const { return allAttributes_; }
    void setAllAttributes(Dictionary v) { allAttributes_ = std::move(v); }
    // The database the detail came from; none when it is gone or there was none.
    std::shared_ptr<QXDatabaseManager> database() const { return database_.lock(); }
    void setDatabase(const std::shared_ptr<QXDatabaseManager>& database) { database_ = database; }

  private:
    std::int64_t pk_ = 0;
    std::optional<std::string> excerpt_;
    std::optional<std::string> htmlFragment_;
    std::optional<std::string> source_;
    std::optional<std::string> sourceUrl_;
    std::optional<std::string> imageUrl_;
    std::optional<std::string> imageCaption_;
    std::int64_t duration_ = 0;
    std::int64_t time_ = 0;
    Dictionary allAttributes_;
    std::weak_ptr<QXDatabaseManager> database_;
};

}  // namespace velmo
