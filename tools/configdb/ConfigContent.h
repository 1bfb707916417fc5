#pragma once

// The content of a configuration database as its makers describe it: the
// feeds of the two categories with their stories, videos and tweets, the
// about pages and the breaking-news template. `expandContent` turns that
// description into the rows of "content_items" and "content_item_details"
// with the conventions the reader relies on: one tree under a root without
// parent, an app unique key on every section, tags [category, feed, kind] as
// piped strings, and a detail row that shares its item's id.
//
// The shipped database and the generated ones (tools/velmo-make-db, with and
// without --items) both go through here, so the two never disagree on the
// layout.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmo::configdb {

enum class ItemKind { Article, Video, Tweet };

// The tag of a content kind: "articles", "videos" or "twitter".
const char* kindTag(ItemKind kind);

// One leaf item of a feed.
struct SourceItem {
    ItemKind kind = ItemKind::Article;
    std::string title;
    std::string subtitle;
    std::string excerpt;
    // Story body, one entry per paragraph (plain text, escaped when written).
    std::vector<std::string> paragraphs;
    std::string source;  // publisher name; the feed's default when empty
    std::string imageCaption;
    std::vector<std::string> keywords;  // ad targeting words; the feed key when empty
    std::int64_t durationSeconds = 0;   // videos
    std::string screenName;             // tweets: the posting account
};

// A topic or show feed. For shows the feed sits under a group item of its
// own whose extra data names the show's header title and image.
struct SourceFeed {
    std::string category;     // "topics" or "shows"
    std::string key;          // feed tag and app unique key, e.g. "politics"
    std::string title;        // e.g. "Politics"
    std::string source;       // default publisher name of its items
    std::string headerTitle;  // shows only
    std::string headerImage;  // shows only: image name without ".png"
    std::vector<SourceItem> items;
};

// An about page shown by the settings screen ("ContentItemKey").
struct SourcePage {
    std::string key;
    std::string title;
    std::vector<std::string> paragraphs;
};

struct ContentSource {
    // Every address in the rows is on this backend (no trailing "/").
    std::string backend = "http://127.0.0.1:8780";
    // Publication time of the newest item; older items step back from it.
    std::int64_t newestPubDate = 1714564800;  // 2024-05-01 12:00 UTC
    // Seconds between two consecutive items in publication order.
    std::int64_t pubDateStep = 1800;
    std::int64_t schemaVersion = 1;
    std::vector<SourceFeed> feeds;  // topic feeds first, in menu order, then shows
    std::vector<SourcePage> aboutPages;
    std::string breakingNewsTitle = "Breaking News";
};

// A row of "content_items"; absent optionals are written as NULL.
struct ItemRow {
    std::int64_t id = 0;
    std::optional<std::int64_t> parentId;
    std::optional<std::int64_t> detailId;
    std::string componentName;
    std::optional<std::string> appUniqueKey;
    std::string title;
    std::optional<std::string> subtitle;
    std::optional<std::string> iconUrl;
    std::optional<std::int64_t> displayOrder;
    std::optional<std::string> extraData;
    std::optional<std::string> tags;
    std::optional<std::string> digest;
    std::optional<std::string> keywords;
    std::int64_t pubDate = 0;
    std::optional<std::int64_t> sortMethod;
};

// A row of "content_item_details".
struct DetailRow {
    std::int64_t id = 0;
    std::optional<std::string> excerpt;
    std::optional<std::string> htmlFragment;
    std::optional<std::string> source;
    std::optional<std::string> sourceUrl;
    std::optional<std::string> imageUrl;
    std::optional<std::string> imageCaption;
    std::optional<std::int64_t> duration;
};

struct ContentRows {
    std::vector<ItemRow> items;  // sections first, then leaves by ascending id
    std::vector<DetailRow> details;
    std::int64_t schemaVersion = 1;
};

// App unique keys of the fixed items.
inline constexpr const char* kBreakingNewsTemplateKey = "breakingnewstemplate";
inline constexpr const char* kTemplatesKey = "templates";
inline constexpr const char* kAboutKey = "about";

// Leaf items get ids from here upwards, newest publication last, so that
// "id desc" lists newest first and the section ids stay small and stable.
inline constexpr std::int64_t kFirstLeafId = 1000;

// Tags joined by "|" with one more "|" before the first and after the last.
std::string pipedString(const std::vector<std::string>& parts);

// Lower-case words joined by "-", for file names in addresses.
std::string slugFor(const std::string& title);

// Lower-case hexadecimal SHA-1 of the text.
std::string sha1Hex(const std::string& text);

// Builds every row. Fails (answers none, with a reason) when two feeds share
// a key or a feed names an unknown category.
std::optional<ContentRows> expandContent(const ContentSource& source, std::string* error);

}  // namespace velmo::configdb
