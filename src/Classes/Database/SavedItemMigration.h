#pragma once

// The upgrade of saved items archived before records were versioned: those
// records kept the whole story page as the HTML body, and the story's own
// text is the page's "content" division. The application registers migrate()
// as the saved-item migration hook (ContentItem::setSavedItemMigrationBlock)
// at start-up, before saved items are first read.

#include <optional>
#include <string>
#include <string_view>

namespace velmo {

class ContentItem;

class SavedItemMigration {
  public:
    SavedItemMigration() = delete;

    // The serialisation of the first element matched by
    // "//div[@class='content']" in the HTML; none when nothing matches or
    // the text does not parse. The page is parsed with libxml2's HTML parser
    // without network access or entity loading, errors and warnings silent.
    static std::optional<std::string> extractContent(std::string_view html);

    // The hook: for records of version 0 whose detail has an HTML body, the
    // body becomes extractContent of it; a body where nothing matches stays.
    static void migrate(int oldVersion, int currentVersion, ContentItem& item);
};

}  // namespace velmo
