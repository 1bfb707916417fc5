#pragma once

// Everything the application shows is a content item: the root of the
// content tree, a section, a story, a video, a gallery, a tweet, a template,
// or an ad placeholder in a list. Items form a tree through their parent; an
// item may have one detail (ContentItemDetail) with the heavy part of a story.
//
// Items are built from a database row, from a dictionary of the streaming
// service or from a saved-items archive record, and turn themselves into the
// dictionary form pages receive and into archive records. They are plain
// objects used on the thread that made them; their lazy links (parent,
// detail, children) query the database they came from on the calling thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/Database/ContentItemDAO.h"
#include "Classes/Database/ContentItemDetail.h"
#include "platform/Value.h"

namespace velmo {

class QXDatabaseManager;
class SQLResultSet;
struct ContentItemColumns;
class ContentItemRow;
namespace content_values {
class StreamedField;
}

class ContentItem : public std::enable_shared_from_this<ContentItem> {
  public:
    // The version of the archive records written now.
    static constexpr int kArchiveVersion = 1;

    // Called for each item decoded from an archive record: the record's
    // version, the current version and the item.
    using MigrationBlock = std::function<void(int oldVersion, int currentVersion, ContentItem&)>;

    ContentItem() = default;
    // Kinds of items that add to the dictionary form derive from this.
    virtual ~ContentItem() = default;
    ContentItem(const ContentItem&) = default;
    ContentItem& operator=(const ContentItem&) = default;

    // ---- Building ----
    // From the row the cursor is on. Columns are read by name (see
    // SQLResultSet: without regard to case, the later of two equal names).
    static std::shared_ptr<ContentItem> contentItemWithResultSet(
        const SQLResultSet& row, const std::shared_ptr<QXDatabaseManager>& database);
    // The same, with the query's columns found once for all its rows.
    static std::shared_ptr<ContentItem> contentItemWithResultSet(
        const SQLResultSet& row, const std::shared_ptr<const ContentItemColumns>& columns,
        const std::shared_ptr<QXDatabaseManager>& database);
    // From a dictionary of the streaming service; the item has no database.
    static std::shared_ptr<ContentItem> initWithDictionary(const Dictionary& dictionary);
    // The same item built from the dictionary's members one at a time, as
    // they are read (a later member of a key replaces an earlier one).
    class StreamedBuilder {
      public:
        StreamedBuilder();
        void add(std::string_view key, const content_values::StreamedField& field);
        // The item (with its detail when "excerpt" or "html_fragment" came);
        // the builder starts over.
        std::shared_ptr<ContentItem> finish();

      private:
        std::shared_ptr<ContentItem> item_;
        std::shared_ptr<ContentItemDetail> detail_;
        bool hasDetail_ = false;
    };
    // An ad placeholder: pk -1, isAd, the ad section key, nothing else.
    static std::shared_ptr<ContentItem> contentItemAsAd(std::string adSectionKey);
    // From an archive record (see ContentItemArchive.h); none when the record
    // is not a dictionary. Runs the migration hook when one is registered.
    static std::shared_ptr<ContentItem> initWithCoder(const Value& record);
    // The archive record of the current version; the item is not changed.
    Dictionary encodeWithCoder() const;

    // Class-wide; an empty function removes the hook.
    static void setSavedItemMigrationBlock(MigrationBlock block);

    // ---- Tree ----
    // Loaded on first use through the item's database; none without one.
    std::shared_ptr<ContentItem> parent() const;
    void setParent(std::shared_ptr<ContentItem> parent) { parent_ = std::move(parent); }
    std::shared_ptr<ContentItemDetail> detail() const;
    void setDetail(std::shared_ptr<ContentItemDetail> detail) { detail_ = std::move(detail); }
    // The row id of a detail that detail() would still have to read; none
    // when it is read, absent or not a number.
    std::optional<std::int64_t> unloadedDetailId() const;
    // All children in this item's order; none when there are none or the
    // item has no database. Children are not cached.
    std::optional<ContentItemList> children() const { return childrenWithOffset(-1, -1); }
    std::optional<ContentItemList> childrenWithOffset(std::int64_t offset,
                                                      std::int64_t limit) const;

    // ---- Questions ----
    // "list" and "generic_group" items group others.
    bool isGroup() const;
    // The keywords joined with ","; the tags when there are no keywords;
    // none when there are neither.
    std::optional<std::string> adKeywordsAsString() const;
    // "Ad" for ad placeholders, otherwise the title.
    std::string description() const;

    // ---- Dictionary form ----
    Dictionary convertToDictionary(bool verbose = true) const;
    // With "children" (absent when there are none), in query order.
    Dictionary convertToDictionaryWithChildren() const {
        return convertToDictionaryWithChildren(true, -1, -1);
    }
    Dictionary convertToDictionaryWithChildren(bool verbose, std::int64_t limit) const {
        return convertToDictionaryWithChildren(verbose, -1, limit);
    }
    Dictionary convertToDictionaryWithChildren(bool verbose, std::int64_t offset,
                                               std::int64_t limit) const;

    // The columns of content_items, in order.
    static const std::vector<std::string>& databaseFieldNames();

    // Reads "video" of extraData into the two video addresses.
    void processVideoUrls();

    // ---- Fields ----
    std::int64_t pk() const { return pk_; }
    void setPk(std::int64_t v) { pk_ = v; }
    std::int64_t parentId() const { return parentId_; }
    void setParentId(std::int64_t v) { parentId_ = v; }
    const std::optional<std::string>& componentName() const { return componentName_; }
    void setComponentName(std::optional<std::string> v) { componentName_ = std::move(v); }
    const std::optional<std::string>& appUniqueKey() const { return appUniqueKey_; }
    void setAppUniqueKey(std::optional<std::string> v) { appUniqueKey_ = std::move(v); }
    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> v) { title_ = std::move(v); }
    const std::optional<std::string>& subtitle() const { return subtitle_; }
    void setSubtitle(std::optional<std::string> v) { subtitle_ = std::move(v); }
    const std::optional<std::string>& iconUrl() const { return iconUrl_; }
    void setIconUrl(std::optional<std::string> v) { iconUrl_ = std::move(v); }
    std::int64_t displayOrder() const { return displayOrder_; }
    void setDisplayOrder(std::int64_t v) { displayOrder_ = v; }
    const std::optional<std::string>& extraData() const { return extraData_; }
    void setExtraData(std::optional<std::string> v) { extraData_ = std::move(v); }
    const std::optional<std::vector<std::string>>& tags() const { return tags_; }
    void setTags(std::optional<std::vector<std::string>> v) { tags_ = std::move(v); }
    const std::optional<std::vector<std::string>>& keywords() const { return keywords_; }
    void setKeywords(std::optional<std::vector<std::string>> v) { keywords_ = std::move(v); }
    const std::optional<std::string>& digest() const { return digest_; }
    void setDigest(std::optional<std::string> v) { digest_ = std::move(v); }
    std::int64_t pubDate() const { return pubDate_; }
    void setPubDate(std::int64_t v) { pubDate_ = v; }
    std::int64_t sortMethod() const { return sortMethod_; }
    void setSortMethod(std::int64_t v) { sortMethod_ = v; }
    // Every non-NULL column of the item's row, as text, by lower-case column
    // name (built on first use); an archive record's attributes.
    const Dictionary& allAttributes() const;
    void setAllAttributes(Dictionary v) {
        allAttributes_ = std::move(v);
        row_.reset();
    }
    const std::optional<std::string>& hiBandwidthVideoUrl() const { return hiVideoUrl_; }
    void setHiBandwidthVideoUrl(std::optional<std::string> v) { hiVideoUrl_ = std::move(v); }
    const std::optional<std::string>& loBandwidthVideoUrl() const { return loVideoUrl_; }
    void setLoBandwidthVideoUrl(std::optional<std::string> v) { loVideoUrl_ = std::move(v); }
    bool isAd() const { return isAd_; }
    void setIsAd(bool v) { isAd_ = v; }
    bool isSavedItem() const { return isSavedItem_; }
    void setIsSavedItem(bool v) { isSavedItem_ = v; }
    const std::optional<std::string>& formatterName() const { return formatterName_; }
    void setFormatterName(std::optional<std::string> v) { formatterName_ = std::move(v); }

    // The database the item came from (held weakly: none once it is gone).
    // Setting it also makes the item's own query object on it.
    std::shared_ptr<QXDatabaseManager> database() const { return dao_.database(); }
    void setDatabase(const std::shared_ptr<QXDatabaseManager>& database) {
        dao_ = ContentItemDAO(database);
    }
    // The item's own query object (answers nothing without a database).
    const ContentItemDAO& dao() const { return dao_; }

  protected:
    // Adds what a derived kind of item has to its dictionary form.
    virtual void addToDictionaryForm(Dictionary& /*form*/, bool /*verbose*/) const {}

  private:
    std::int64_t pk_ = 0;
    std::int64_t parentId_ = 0;
    std::optional<std::string> componentName_;
    std::optional<std::string> appUniqueKey_;
    std::optional<std::string> title_;
    std::optional<std::string> subtitle_;
    std::optional<std::string> iconUrl_;
    std::int64_t displayOrder_ = 0;
    std::optional<std::string> extraData_;
    std::optional<std::vector<std::string>> tags_;
    std::optional<std::vector<std::string>> keywords_;
    std::optional<std::string> digest_;
    std::int64_t pubDate_ = 0;
    std::int64_t sortMethod_ = 0;
    // The attributes, or the row they are built from on first use.
    mutable Dictionary allAttributes_;
    mutable std::shared_ptr<const ContentItemRow> row_;
    std::optional<std::string> hiVideoUrl_;
    std::optional<std::string> loVideoUrl_;
    bool isAd_ = false;
    bool isSavedItem_ = false;
    std::optional<std::string> formatterName_;
    ContentItemDAO dao_;
    // Lazy links, kept once found.
    mutable std::shared_ptr<ContentItem> parent_;
    mutable std::shared_ptr<ContentItemDetail> detail_;
};

}  // namespace velmo
