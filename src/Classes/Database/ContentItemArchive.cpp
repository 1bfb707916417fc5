// Archive records of items and details (layout in ContentItemArchive.h).

#include "Classes/Database/ContentItemArchive.h"

#include <mutex>

#include "Classes/Database/ContentItem.h"
#include "Classes/Database/ContentItemValues.h"
#include "platform/AppContext.h"

namespace velmo {

using content_values::integerOf;
using content_values::setIfPresent;
using content_values::stringListOf;
using content_values::stringOf;
namespace keys = archive_keys;

namespace {

// The saved-item migration hook of the application context, held for the
// length of a call (records may be decoded off the main thread).
struct Migration {
    std::mutex mutex;
    std::shared_ptr<const ContentItem::MigrationBlock> block;
};

std::shared_ptr<Migration> migration() {
    return platform::AppContext::current().shared<Migration>();
}

std::optional<std::string> recordString(const Dictionary& record, std::string_view key) {
    return stringOf(record.get(key));
}

Value stringArray(const std::vector<std::string>& pieces) {
    Array array;
    array.reserve(pieces.size());
    for (const auto& piece : pieces)
        array.emplace_back(piece);
    return Value(std::move(array));
}

int recordVersion(const Dictionary& record) {
    return static_cast<int>(integerOf(record.get(keys::kVersion)));
}

}  // namespace

// ---- Details ----

Dictionary ContentItemDetail::encodeWithCoder() const {
    Dictionary record;
    record.set(std::string(keys::kVersion), Value(ContentItem::kArchiveVersion));
    setIfPresent(record, std::string(keys::kExcerpt), excerpt_);
    setIfPresent(record, std::string(keys::kHtmlFragment), htmlFragment_);
    setIfPresent(record, std::string(keys::kSource), source_);
    setIfPresent(record, std::string(keys::kSourceUrl), sourceUrl_);
    setIfPresent(record, std::string(keys::kImageUrl), imageUrl_);
    setIfPresent(record, std::string(keys::kImageCaption), imageCaption_);
    record.set(std::string(keys::kDuration), Value(duration_));
    record.set(std::string(keys::kAllAttributes), Value(allAttributes_));
    return record;
}

std::shared_ptr<ContentItemDetail> ContentItemDetail::initWithCoder(const Value& value) {
    const Dictionary* record = value.dictionary();
    if (!record)
        return nullptr;
    auto detail = std::make_shared<ContentItemDetail>();
    detail->pk_ = -1;
    detail->excerpt_ = recordString(*record, keys::kExcerpt);
    detail->htmlFragment_ = recordString(*record, keys::kHtmlFragment);
    detail->source_ = recordString(*record, keys::kSource);
    detail->sourceUrl_ = recordString(*record, keys::kSourceUrl);
    detail->imageUrl_ = recordString(*record, keys::kImageUrl);
    detail->imageCaption_ = recordString(*record, keys::kImageCaption);
    detail->duration_ = integerOf(record->get(keys::kDuration));
    if (const Dictionary* attributes = record->get(keys::kAllAttributes).dictionary())
        detail->allAttributes_ = *attributes;
    // Only records of version 0 carry the publication time.
    if (recordVersion(*record) == 0)
        detail->time_ = integerOf(record->get(keys::kTime));
    return detail;
}

// ---- Items ----

Dictionary ContentItem::encodeWithCoder() const {
    Dictionary record;
    record.set(std::string(keys::kVersion), Value(kArchiveVersion));
    setIfPresent(record, std::string(keys::kComponentName), componentName_);
    setIfPresent(record, std::string(keys::kTitle), title_);
    setIfPresent(record, std::string(keys::kDigest), digest_);
    setIfPresent(record, std::string(keys::kSubtitle), subtitle_);
    setIfPresent(record, std::string(keys::kIconUrl), iconUrl_);
    setIfPresent(record, std::string(keys::kExtraData), extraData_);
    // Archived items are known by this key; the item keeps its own.
    record.set(std::string(keys::kAppUniqueKey), Value(keys::kSavedAppUniqueKey));
    record.set(std::string(keys::kDisplayOrder), Value(displayOrder_));
    record.set(std::string(keys::kPubDate), Value(pubDate_));
    record.set(std::string(keys::kParentId), Value(parentId_));
    if (tags_)
        record.set(std::string(keys::kTags), stringArray(*tags_));
    if (keywords_)
        record.set(std::string(keys::kKeywords), stringArray(*keywords_));
    record.set(std::string(keys::kAllAttributes), Value(allAttributes()));
    if (auto itemDetail = detail())
        record.set(std::string(keys::kDetail), Value(itemDetail->encodeWithCoder()));
    setIfPresent(record, std::string(keys::kHiBandwidthVideoUrl), hiVideoUrl_);
    setIfPresent(record, std::string(keys::kLoBandwidthVideoUrl), loVideoUrl_);
    return record;
}

std::shared_ptr<ContentItem> ContentItem::initWithCoder(const Value& value) {
    const Dictionary* record = value.dictionary();
    if (!record)
        return nullptr;
    const int version = recordVersion(*record);
    auto item = std::make_shared<ContentItem>();
    item->pk_ = -1;
    item->isSavedItem_ = true;
    item->componentName_ = recordString(*record, keys::kComponentName);
    item->title_ = recordString(*record, keys::kTitle);
    item->digest_ = recordString(*record, keys::kDigest);
    item->subtitle_ = recordString(*record, keys::kSubtitle);
    item->iconUrl_ = recordString(*record, keys::kIconUrl);
    item->extraData_ = recordString(*record, keys::kExtraData);
    item->appUniqueKey_ = recordString(*record, keys::kAppUniqueKey);
    item->displayOrder_ = integerOf(record->get(keys::kDisplayOrder));
    item->parentId_ = integerOf(record->get(keys::kParentId));
    item->tags_ = stringListOf(record->get(keys::kTags));
    item->keywords_ = stringListOf(record->get(keys::kKeywords));
    if (const Dictionary* attributes = record->get(keys::kAllAttributes).dictionary())
        item->allAttributes_ = *attributes;
    item->detail_ = ContentItemDetail::initWithCoder(record->get(keys::kDetail));
    item->hiVideoUrl_ = recordString(*record, keys::kHiBandwidthVideoUrl);
    item->loVideoUrl_ = recordString(*record, keys::kLoBandwidthVideoUrl);
    if (version != 0)
        item->pubDate_ = integerOf(record->get(keys::kPubDate));
    else
        item->pubDate_ = item->detail_ ? item->detail_->time() : 0;

    std::shared_ptr<const MigrationBlock> migrate;
    {
        auto installed = migration();
        std::lock_guard lock(installed->mutex);
        migrate = installed->block;
    }
    if (migrate && *migrate)
        (*migrate)(version, kArchiveVersion, *item);
    return item;
}

void ContentItem::setSavedItemMigrationBlock(MigrationBlock block) {
    auto installed = migration();
    std::lock_guard lock(installed->mutex);
    if (block)
        installed->block = std::make_shared<const MigrationBlock>(std::move(block));
    else
        installed->block.reset();
}

}  // namespace velmo
