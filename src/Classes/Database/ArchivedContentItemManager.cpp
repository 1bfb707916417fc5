/*
 * Keeps the reader's saved items in memory and mirrors every change to a property-list file at a
 * fixed path. Each application context has one manager, made on the main thread on first use.
 * Building it loads the file, or writes the current empty list when the file is missing or does
 * not decode. Each change bumps change_ and rewrites the whole list. An add also reads the file
 * back so the held items are their decoded forms, and change_ lets that read-back give way to any
 * change made while it was decoding.
 */
#include "Classes/Database/ArchivedContentItemManager.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "Classes/Database/ContentItem.h"
#include "platform/AppContext.h"
#include "platform/Files.h"
#include "platform/MainThread.h"
#include "qxkernel/Utility/QXLogger.h"
#include "qxkernel/Utility/QXUtility.h"

namespace velmo {

namespace {

// Kept in the application context, so each context has its own manager.
struct SharedManager {
    std::shared_ptr<ArchivedContentItemManager> manager;
};

std::shared_ptr<ArchivedContentItemManager>& sharedManager() {
    return platform::AppContext::current().get<SharedManager>().manager;
}

}  // namespace

std::shared_ptr<ArchivedContentItemManager> ArchivedContentItemManager::instance() {
    // Check and assignment run on the main loop only, so two callers cannot both see no manager
    // and make two.
    VELMO_ASSERT_MAIN_THREAD();
    auto& manager = sharedManager();
    if (!manager) {
        manager = std::make_shared<ArchivedContentItemManager>(
            QXUtility::pathForPersistedObject("ArchivedContentItems", "plist"));
    }
    return manager;
}

ArchivedContentItemManager::ArchivedContentItemManager(std::string path) : path_(std::move(path)) {
    // With no decodable file, items_ is still empty here, so the file written next holds an empty
    // list; an undecodable file was moved aside first and is not lost.
    if (auto stored = readFile()) {
        items_ = std::move(*stored);
    } else {
        writeFile();
    }
}

std::optional<ContentItemList> ArchivedContentItemManager::readFile() const {
    auto root = QXUtility::loadObjectFromPath(path_);
    if (!root)
        return std::nullopt;  // missing, or moved aside and logged
    const Array* records = root->array();
    // A root that is not an array, or any one record that initWithCoder rejects, fails the whole
    // file: one bad record among ten discards all ten rather than keeping nine.
    bool decodes = records != nullptr;
    ContentItemList items;
    if (records) {
        items.reserve(records->size());
        for (const Value& record : *records) {
            auto item = ContentItem::initWithCoder(record);
            if (!item) {
                decodes = false;
                break;
            }
            items.push_back(std::move(item));
        }
    }
    if (!decodes) {
        // Kept for a later look; the empty list written next must not
        // overwrite it.
        platform::files::moveAside(path_, "the saved items are not a list of item records");
        return std::nullopt;
    }
    return items;
}

bool ArchivedContentItemManager::writeFile() const {
    Array records;
    records.reserve(items_.size());
    for (const auto& item : items_)
        records.emplace_back(item->encodeWithCoder());
    return QXUtility::saveObject(Value(std::move(records)), path_);
}

void ArchivedContentItemManager::readBack(std::uint64_t writtenChange) {
    // The file is read before the counter is checked because decoding runs item code that may
    // itself make a change; only after decoding is it known whether one happened.
    auto stored = readFile();
    if (change_ != writtenChange)
        return;  // a later change has written its own list since
    if (stored) {
        items_ = std::move(*stored);
    } else {
        // The list in memory stays; it is what the next change writes.
        QX_LOG_ERROR("The saved items could not be read back after a change: " + path_);
    }
}

ContentItemList ArchivedContentItemManager::contentItems() const {
    VELMO_ASSERT_MAIN_THREAD();
    return items_;
}

bool ArchivedContentItemManager::isContentItemAlreadySaved(const ContentItem& item) const {
    // Without this early answer, an item with no digest would match any saved item with no digest,
    // since two empty optionals compare equal.
    if (!item.digest())
        return false;
    VELMO_ASSERT_MAIN_THREAD();
    return std::any_of(items_.begin(), items_.end(),
                       [&](const auto& saved) { return saved->digest() == item.digest(); });
}

void ArchivedContentItemManager::addContentItem(const std::shared_ptr<ContentItem>& item) {
    // The largest size_t is never below the count, so the two-argument form appends.
    addContentItem(item, std::numeric_limits<std::size_t>::max());
}

void ArchivedContentItemManager::addContentItem(const std::shared_ptr<ContentItem>& item,
                                                std::size_t index) {
    VELMO_ASSERT_MAIN_THREAD();
    if (!item)
        return;
    if (index < items_.size())
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), item);
    else
        items_.push_back(item);
    // This add's change number is kept. For example, the add raises change_ to 5 and a change made
    // during the read-back raises it to 6; readBack(5) then returns without replacing the newer
    // list.
    const std::uint64_t written = ++change_;
    // A list that was not written is not read back: the file still holds the
    // list before the add.
    if (writeFile())
        readBack(written);
}

void ArchivedContentItemManager::removeContentItem(const std::shared_ptr<ContentItem>& item) {
    VELMO_ASSERT_MAIN_THREAD();
    // Compared by pointer, so an equal copy with the same digest is not found; after an add the
    // stored object is the decoded one, not the one passed in.
    auto found = std::find(items_.begin(), items_.end(), item);
    if (found != items_.end())
        items_.erase(found);
    // The counter moves and the file is written even when nothing was found, keeping file and
    // memory alike.
    ++change_;
    writeFile();
}

void ArchivedContentItemManager::removeContentItemAtIndex(std::size_t index) {
    VELMO_ASSERT_MAIN_THREAD();
    if (index < items_.size())
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    ++change_;
    writeFile();
}

void ArchivedContentItemManager::removeAllContentItems() {
    VELMO_ASSERT_MAIN_THREAD();
    items_.clear();
    ++change_;
    writeFile();
}

}  // namespace velmo
