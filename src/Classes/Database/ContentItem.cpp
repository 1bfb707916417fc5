#include "Classes/Database/ContentItem.h"

#include "Classes/Database/ContentItemValues.h"
#include "platform/Json.h"
#include "qxkernel/Database/SQLConnection.h"
#include "qxkernel/Utility/QXCollectionUtility.h"

namespace velmo {

using content_values::integerOf;
using content_values::stringOf;

namespace {

std::optional<std::vector<std::string>> pipedColumn(const SQLResultSet& row,
                                                    std::string_view name) {
    auto text = row.stringForColumn(name);
    if (!text)
        return std::nullopt;
    return QXCollectionUtility::convertPipedStringToArray(*text);
}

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
    static const std::vector<std::string> names = {
        "id",       "parent_fk", "detail_fk",      "app_unique_key", "title",
        "subtitle", "icon_url",  "display_order",  "keywords",       "extra_data",
        "tags",     "digest",    "component_name", "pub_date",       "sort_method"};
    return names;
}

// ---- Building ----

std::shared_ptr<ContentItem> ContentItem::contentItemWithResultSet(
    const SQLResultSet& row, const std::shared_ptr<QXDatabaseManager>& database) {
    auto item = std::make_shared<ContentItem>();
    item->pk_ = row.longForColumn("id");
    item->parentId_ = row.longForColumn("parent_fk");
    item->displayOrder_ = row.longForColumn("display_order");
    item->pubDate_ = row.longForColumn("pub_date");
    item->sortMethod_ = row.longForColumn("sort_method");
    item->componentName_ = row.stringForColumn("component_name");
    item->title_ = row.stringForColumn("title");
    item->appUniqueKey_ = row.stringForColumn("app_unique_key");
    item->digest_ = row.stringForColumn("digest");
    item->subtitle_ = row.stringForColumn("subtitle");
    item->iconUrl_ = row.stringForColumn("icon_url");
    item->extraData_ = row.stringForColumn("extra_data");
    item->tags_ = pipedColumn(row, "tags");
    item->keywords_ = pipedColumn(row, "keywords");
    item->setDatabase(database);
    item->processVideoUrls();
    item->allAttributes_ = content_values::attributesOfRow(row);
    return item;
}

std::shared_ptr<ContentItem> ContentItem::initWithDictionary(const Dictionary& dictionary) {
    auto item = std::make_shared<ContentItem>();
    if (const Value* v = dictionary.find("id"))
        item->pk_ = integerOf(*v);
    if (const Value* v = dictionary.find("parent_id"))
        item->parentId_ = integerOf(*v);
    const std::pair<std::string_view, std::optional<std::string> ContentItem::*> strings[] = {
        {"title", &ContentItem::title_},
        {"subtitle", &ContentItem::subtitle_},
        {"component_name", &ContentItem::componentName_},
        {"app_unique_key", &ContentItem::appUniqueKey_},
        {"icon_url", &ContentItem::iconUrl_},
        {"digest", &ContentItem::digest_},
    };
    for (const auto& [key, field] : strings) {
        if (const Value* v = dictionary.find(key))
            (*item).*field = stringOf(*v);
    }
    if (const Value* v = dictionary.find("display_order"))
        item->displayOrder_ = integerOf(*v);
    if (const Value* v = dictionary.find("pub_date"))
        item->pubDate_ = integerOf(*v);
    if (const Value* v = dictionary.find("sort_method"))
        item->sortMethod_ = integerOf(*v);
    if (const Value* v = dictionary.find("extra_data")) {
        if (v->isDictionary())
            item->extraData_ = json::write(*v);
        else if (v->isString())
            item->extraData_ = *v->string();
    }
    if (const Value* v = dictionary.find("tags"))
        item->tags_ = QXCollectionUtility::convertPipedStringToArray(*v);
    if (const Value* v = dictionary.find("keywords"))
        item->keywords_ = QXCollectionUtility::convertPipedStringToArray(*v);
    item->processVideoUrls();
    if (dictionary.contains("excerpt") || dictionary.contains("html_fragment"))
        item->detail_ = ContentItemDetail::initWithDictionary(dictionary);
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
    if (!extraData_ || extraData_->empty())
        return;
    auto parsed = json::parse(*extraData_);
    if (!parsed)
        return;  // not JSON: the addresses stay as they are
    hiVideoUrl_.reset();
    loVideoUrl_.reset();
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
    if (!parent_ && parentId_ != 0)
        parent_ = dao_.contentItemForId(Value(parentId_));
    return parent_;
}

std::shared_ptr<ContentItemDetail> ContentItem::detail() const {
    if (!detail_) {
        if (const Value* detailId = allAttributes_.find("detail_fk"))
            detail_ = dao_.contentItemDetailForId(*detailId);
    }
    return detail_;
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
    return isAd_ ? std::string("Ad") : title_.value_or("");
}

}  // namespace velmo
