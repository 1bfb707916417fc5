#pragma once

// The stories the reader saved for later, kept as full copies (texts, detail
// with the HTML body, video addresses) so they can be read offline and after
// the content database has moved on. The file is "ArchivedContentItems.plist"
// in the documents directory: a property list whose root is the array of
// item archive records (ContentItemArchive.h), in list order.
//
// Every change rewrites the whole file atomically. Main run loop only
// (checked in debug and sanitizer builds).
// After an add the list is read back from the file, so the item just added
// is held in its decoded form (pk -1, isSavedItem, key "saved"); identity
// removals must use the objects from contentItems().

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Classes/Database/ContentItemDAO.h"

namespace velmo {

class ArchivedContentItemManager {
  public:
    // The one manager, made on first use (which loads the file, and writes an
    // empty one when there is none or it does not decode).
    static std::shared_ptr<ArchivedContentItemManager> instance();

    // The saved items as they are now (a snapshot of the list; the items
    // themselves are shared).
    ContentItemList contentItems() const;
    // Whether some saved item has the item's digest (an item without digest
    // matches none).
    bool isContentItemAlreadySaved(const ContentItem& item) const;

    // Appends; duplicates are not refused (ask isContentItemAlreadySaved).
    void addContentItem(const std::shared_ptr<ContentItem>& item);
    // Inserts at the index, or appends when the index is not below the count.
    void addContentItem(const std::shared_ptr<ContentItem>& item, std::size_t index);
    // Removes that very object (identity, not digest).
    void removeContentItem(const std::shared_ptr<ContentItem>& item);
    // Removes the item at the index when there is one; the file is rewritten
    // either way.
    void removeContentItemAtIndex(std::size_t index);
    void removeAllContentItems();

    const std::string& path() const { return path_; }

    explicit ArchivedContentItemManager(std::string path);

  private:
    // The list in the file; none when it is missing or does not decode (a
    // file that does not decode is moved aside first).
    std::optional<ContentItemList> readFile() const;
    bool writeFile() const;
    // After an add: the list as written, when it reads back and no later
    // change has been made meanwhile.
    void readBack(std::uint64_t writtenChange);

    const std::string path_;
    ContentItemList items_;
    // Counts the changes, so a read-back never replaces a newer list (one
    // made from inside the decoding, say).
    std::uint64_t change_ = 0;
};

}  // namespace velmo
