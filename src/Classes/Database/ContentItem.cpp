/*
 * Builds content items from database rows, streaming-service dictionaries and ad section keys, and
 * answers the items' lazy tree questions. A row-built item copies its typed columns at once and
 * keeps the row's text as row_, so allAttributes is built only when asked for, and detail() can
 * read its link without building it. The streamed builder fills an item and a detail side by side,
 * field by field, and attaches the detail only when an excerpt or HTML fragment came. Parent,
 * detail and children go through the item's own query object, which setDatabase makes. Parent and
 * detail are then kept in mutable members.
 */
#include "Classes/Database/ContentItem.h"

#include <charconv>

#include "Classes/Database/ContentItemRow.h"
#include "Classes/Database/ContentItemValues.h"
#include "platform/Json.h"
#include "qxkernel/Database/SQLConnection.h"
#include "qxkernel/Utility/QXCollectionUtility.h"

namespace velmo {

using content_values::stringOf;

namespace {

// The separator goes only between pieces: {"a","b","c"} with ',' gives "a,b,c", one piece gives
// itself, none gives "".
std::string joined(const std::vector<std::string>& pieces, char separator) {
    std::string out;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i)
            out += separator;
        out += pieces[i];
    }
    return out;
}

}  // namespace

const std::vector<std::string>& ContentItem::databaseFieldNames() {
    // Built once, on the first call, and shared by all later callers.
    static const std::vector<std::string> names = {
        "id",       "parent_fk", "detail_fk",      "app_unique_key", "title",
        "subtitle", "icon_url",  "display_order",  "keywords",       "extra_data",
        "tags",     "digest",    "component_name", "pub_date",       "sort_method"};
    return names;
}

// ---- Building ----

std::shared_ptr<ContentItem> ContentItem::contentItemWithResultSet(
    const SQLResultSet& row, const std::shared_ptr<QXDatabaseManager>& database) {
    // Finds the columns for this one row; code reading many rows of a query uses the overload
    // below, so the lookup happens once.
    return contentItemWithResultSet(row, std::make_shared<const ContentItemColumns>(row), database);
}

std::shared_ptr<ContentItem> ContentItem::contentItemWithResultSet(
    const SQLResultSet& row, const std::shared_ptr<const ContentItemColumns>& columns,
    const std::shared_ptr<QXDatabaseManager>& database) {
    // The row's text, shared with the column map; it becomes row_ at the end so the attributes can
    // be built later without the cursor.
    auto text = std::make_shared<const ContentItemRow>(row, columns);
    const ContentItemColumns& c = *columns;
    auto item = std::make_shared<ContentItem>();
    item->pk_ = row.longForColumn(c.id);
    item->parentId_ = row.longForColumn(c.parentFk);
    item->displayOrder_ = row.longForColumn(c.displayOrder);
    item->pubDate_ = row.longForColumn(c.pubDate);
    item->sortMethod_ = row.longForColumn(c.sortMethod);
    item->componentName_ = text->string(c.componentName);
    item->title_ = text->string(c.title);
    item->appUniqueKey_ = text->string(c.appUniqueKey);
    item->digest_ = text->string(c.digest);
    item->subtitle_ = text->string(c.subtitle);
    item->iconUrl_ = text->string(c.iconUrl);
    item->extraData_ = text->string(c.extraData);
    // A NULL column leaves the list as none; otherwise the piped text is split into its pieces.
    if (auto tags = text->text(c.tags))
        item->tags_ = QXCollectionUtility::convertPipedStringToArray(*tags);
    if (auto keywords = text->text(c.keywords))
        item->keywords_ = QXCollectionUtility::convertPipedStringToArray(*keywords);
    // Gives the item its query object, which parent, detail and children need.
    item->setDatabase(database);
    // Runs after extraData is set, since the video addresses are read from it.
    item->processVideoUrls();
    item->row_ = std::move(text);
    return item;
}

const Dictionary& ContentItem::allAttributes() const {
    // The first call builds the dictionary and drops the row; later calls return the cached
    // dictionary. The members are mutable, so this const method changes the item.
    if (row_) {
        allAttributes_ = row_->attributes();
        row_.reset();
    }
    return allAttributes_;
}

std::shared_ptr<ContentItem> ContentItem::initWithDictionary(const Dictionary& dictionary) {
    StreamedBuilder builder;
    // Each member goes through the same path as streamed fields, so both ways of building give the
    // same item.
    for (const auto& [key, value] : dictionary)
        builder.add(key, content_values::StreamedField(value));
    return builder.finish();
}

ContentItem::StreamedBuilder::StreamedBuilder()
    : item_(std::make_shared<ContentItem>()), detail_(std::make_shared<ContentItemDetail>()) {}

void ContentItem::StreamedBuilder::add(std::string_view name,
                                       const content_values::StreamedField& field) {
    using content_values::StreamedKey;
    const StreamedKey key = content_values::streamedKeyOf(name);
    ContentItem& item = *item_;
    // Keys not handled here change nothing on the item but still reach the detail below.
    switch (key) {
        case StreamedKey::Id:
            item.pk_ = field.integer();
            break;
        case StreamedKey::ParentId:
            item.parentId_ = field.integer();
            break;
        case StreamedKey::DisplayOrder:
            item.displayOrder_ = field.integer();
            break;
        case StreamedKey::PubDate:
            item.pubDate_ = field.integer();
            break;
        case StreamedKey::SortMethod:
            item.sortMethod_ = field.integer();
            break;
        case StreamedKey::Title:
            item.title_ = field.string();
            break;
        case StreamedKey::Subtitle:
            item.subtitle_ = field.string();
            break;
        case StreamedKey::ComponentName:
            item.componentName_ = field.string();
            break;
        case StreamedKey::AppUniqueKey:
            item.appUniqueKey_ = field.string();
            break;
        case StreamedKey::IconUrl:
            item.iconUrl_ = field.string();
            break;
        case StreamedKey::Digest:
            item.digest_ = field.string();
            break;
        case StreamedKey::ExtraData:
            item.extraData_ = field.textOrJson();
            break;
        case StreamedKey::Tags:
            item.tags_ = field.pipedList();
            break;
        case StreamedKey::Keywords:
            item.keywords_ = field.pipedList();
            break;
        case StreamedKey::Excerpt:
        case StreamedKey::HtmlFragment:
            // Only these two keys make the detail worth attaching; other detail fields alone leave
            // the item without one.
            hasDetail_ = true;
            break;
        default:
            break;
    }
    // The detail reads its own members (the id is both's).
    detail_->setStreamedField(key, field);
}

std::shared_ptr<ContentItem> ContentItem::StreamedBuilder::finish() {
    std::shared_ptr<ContentItem> item = std::move(item_);
    // The video addresses come from the last extraData added, so this runs once, at the end.
    item->processVideoUrls();
    if (hasDetail_) {
        item->detail_ = std::move(detail_);
        detail_ = std::make_shared<ContentItemDetail>();
    } else {
        *detail_ = ContentItemDetail();
    }
    item_ = std::make_shared<ContentItem>();
    hasDetail_ = false;
    return item;
}

std::shared_ptr<ContentItem> ContentItem::contentItemAsAd(std::string adSectionKey) {
    auto item = std::make_shared<ContentItem>();
    item->pk_ = -1;
    item->isAd_ = true;
    item->appUniqueKey_ = std::move(adSectionKey);
    return item;
}

void ContentItem::processVideoUrls() {
    // With no extra data, or text that is not JSON, any addresses already set stay. Once JSON
    // parses, both are cleared first, so JSON without "video" leaves none.
    if (!extraData_ || extraData_->empty())
        return;
    auto parsed = json::parse(*extraData_);
    if (!parsed)
        return;  // not JSON: the addresses stay as they are
    hiVideoUrl_.reset();
    loVideoUrl_.reset();
    // {"video":"a.mp4"} gives "a.mp4" for both addresses; {"video":{"iphone":"x"}} gives "x" for
    // both; {"video":{"iphone":{"high":"h","low":"l"}}} gives "h" and "l".
    const Value& video = (*parsed)["video"];
    if (video.isString()) {
        hiVideoUrl_ = loVideoUrl_ = *video.string();
        return;
    }
    const Value& iphone = video["iphone"];
    if (iphone.isString()) {
        hiVideoUrl_ = loVideoUrl_ = *iphone.string();
    } else if (iphone.isDictionary()) {
        hiVideoUrl_ = stringOf(iphone["high"]);
        loVideoUrl_ = stringOf(iphone["low"]);
    }
}

// ---- Tree ----

std::shared_ptr<ContentItem> ContentItem::parent() const {
    // A parentId of 0 means no parent. A lookup that finds nothing leaves parent_ empty, so the
    // next call queries again.
    if (!parent_ && parentId_ != 0)
        parent_ = dao_.contentItemForId(Value(parentId_));
    return parent_;
}

std::shared_ptr<ContentItemDetail> ContentItem::detail() const {
    if (!detail_) {
        // The row's text is enough; the attributes need not be built for it.
        if (row_) {
            // The row holds text, which is wrapped in a Value; once the attributes are built, the
            // stored value is passed as it is.
            if (auto detailId = row_->attribute("detail_fk"))
                detail_ = dao_.contentItemDetailForId(Value(*detailId));
        } else if (const Value* detailId = allAttributes_.find("detail_fk")) {
            detail_ = dao_.contentItemDetailForId(*detailId);
        }
    }
    return detail_;
}

// Once loaded, the detail needs no id. Otherwise the whole text must be a decimal integer: "42"
// gives 42, "42x" or "" gives none. With neither a row attribute nor a stored one, the text stays
// empty and the answer is none.
std::optional<std::int64_t> ContentItem::unloadedDetailId() const {
    if (detail_)
        return std::nullopt;
    std::string_view text;
    std::string stored;
    if (row_) {
        auto attribute = row_->attribute("detail_fk");
        if (!attribute)
            return std::nullopt;
        text = *attribute;
    } else if (const Value* value = allAttributes_.find("detail_fk")) {
        // Stored integers are returned as they are; any other value is read as text, and a
        // non-string becomes "".
        if (value->isInteger())
            return value->intValue();
        stored = value->stringOr("");
        text = stored;
    }
    std::int64_t id = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return id;
}

std::optional<ContentItemList> ContentItem::childrenWithOffset(std::int64_t offset,
                                                               std::int64_t limit) const {
    // The children keep their parent; an item not held by a shared pointer
    // hands them a copy of itself.
    std::shared_ptr<ContentItem> self = std::const_pointer_cast<ContentItem>(
        std::shared_ptr<const ContentItem>(weak_from_this().lock()));
    if (!self)
        self = std::make_shared<ContentItem>(*this);
    return dao_.childrenOfContentItem(self, offset, limit);
}

// ---- Questions ----

bool ContentItem::isGroup() const {
    // An item without a component name is not a group.
    return componentName_ == "list" || componentName_ == "generic_group";
}

std::optional<std::string> ContentItem::adKeywordsAsString() const {
    // An empty list ("||" in the row) targets nothing, like a missing one.
    if (keywords_ && !keywords_->empty())
        return joined(*keywords_, ',');
    if (tags_ && !tags_->empty())
        return joined(*tags_, ',');
    return std::nullopt;
}

std::string ContentItem::description() const {
    // A non-ad item without a title describes itself as "".
    return isAd_ ? std::string("Ad") : title_.value_or("");
}

}  // namespace velmo
