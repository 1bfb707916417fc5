/*
 * Turns a ContentSource into the rows of the content tree. validate first checks keys, categories
 * and counts. expandContent then lays out the five fixed sections, one list per topic feed, a
 * group over a list per show, the about pages and the breaking-news template, and finally every
 * leaf with its detail row. Section and feed ids come from fixed bases per category, so growth in
 * one category never moves another, while leaves take ids upwards from kFirstLeafId in publication
 * order. The helpers build what a leaf needs: escaped HTML paragraphs, JSON extra data for videos
 * and tweets, slugs for addresses, piped tags and SHA-1 digests.
 */
#include "configdb/ConfigContent.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/AsciiText.h"
#include "qxkernel/Utility/QXCollectionUtility.h"
#include "viewer/PackageDigest.h"

namespace velmo::configdb {

namespace {

// Fixed ids of the sections; leaves start at kFirstLeafId.
constexpr std::int64_t kRootId = 1;
constexpr std::int64_t kTopicsId = 2;
constexpr std::int64_t kShowsId = 3;
constexpr std::int64_t kAboutId = 4;
constexpr std::int64_t kTemplatesId = 5;
constexpr std::int64_t kFirstTopicFeedId = 100;
constexpr std::int64_t kFirstShowGroupId = 200;
constexpr std::int64_t kFirstShowFeedId = 300;
constexpr std::int64_t kFirstAboutPageId = 400;
constexpr std::int64_t kBreakingNewsTemplateId = 500;
// Each category owns a block of 100 ids. With at most 99 entries, topic feeds end by 198, show
// groups by 298, show feeds by 398 and about pages by 498, so no block reaches the next.
constexpr std::size_t kMaxFeedsPerCategory = 99;

// Sort methods of a group's children (see the content queries).
constexpr std::int64_t kNewestIdFirst = 0;
constexpr std::int64_t kByDisplayOrder = 1;

// Escapes each entry and wraps it in its own p element; an empty vector gives an empty string.
std::string paragraphsHtml(const std::vector<std::string>& paragraphs) {
    std::string html;
    for (const auto& p : paragraphs) {
        html += "<p>";
        html += escapeHtml(p);
        html += "</p>";
    }
    return html;
}

// expandContent passes the item's ordinal modulo 3 as form. Ordinal 0 gives
// {"video":{"iphone":{"high":…,"low":…}}}, 1 gives {"video":{"iphone":high}}, and 2 gives
// {"video":high}; low is only used by the first shape.
std::string videoExtraData(int form, const std::string& high, const std::string& low) {
    // The three shapes the item model understands, so every one of them
    // occurs in the data: a high/low pair, one phone address, a plain string.
    nlohmann::ordered_json video;
    if (form == 0) {
        video["iphone"] = {{"high", high}, {"low", low}};
        return nlohmann::ordered_json{{"video", video}}.dump();
    }
    if (form == 1) {
        video["iphone"] = high;
        return nlohmann::ordered_json{{"video", video}}.dump();
    }
    return nlohmann::ordered_json{{"video", high}}.dump();
}

// The structured text is the tweet text plus a trailing space, followed by a "Read more" link
// part. ordered_json keeps the keys in insertion order in the dump.
std::string tweetExtraData(const std::string& screenName, const std::string& tweetId,
                           const std::string& text, const std::string& link) {
    nlohmann::ordered_json j;
    j["twitter_screen_name"] = screenName;
    j["twitter_id"] = tweetId;
    nlohmann::ordered_json parts = nlohmann::ordered_json::array();
    parts.push_back(text + " ");
    parts.push_back({{"label", "Read more"}, {"url", link}});
    j["structured_text"] = parts;
    return j.dump();
}

// Sets only the fields every section shares. The caller adds the icon, extra data, detail id and
// digest where they apply, and every other optional stays absent.
ItemRow sectionRow(std::int64_t id, std::optional<std::int64_t> parent, std::string component,
                   std::optional<std::string> key, std::string title, std::int64_t displayOrder,
                   std::int64_t sortMethod, std::int64_t pubDate) {
    ItemRow row;
    row.id = id;
    row.parentId = parent;
    row.componentName = std::move(component);
    row.appUniqueKey = std::move(key);
    row.title = std::move(title);
    row.displayOrder = displayOrder;
    row.sortMethod = sortMethod;
    row.pubDate = pubDate;
    return row;
}

// Locates one leaf by the index of its feed in source.feeds and its position within that feed's
// items.
struct LeafRef {
    std::size_t feed;
    std::size_t ordinal;
};

// Feed keys become tags, which the list queries paste between bars and
// quotes, so they are kept to lower-case letters, digits and "_".
bool isPlainKey(const std::string& key) {
    if (key.empty())
        return false;
    for (unsigned char c : key)
        if (!(std::islower(c) || std::isdigit(c) || c == '_'))
            return false;
    return true;
}

// Checks what expandContent relies on and stops at the first problem, writing its reason to error
// when one is given. Keys live in one set across feeds, show groups and about pages, so any reuse
// fails.
bool validate(const ContentSource& source, std::string* error) {
    auto fail = [&](std::string message) {
        if (error)
            *error = std::move(message);
        return false;
    };
    // Seeding the set with the fixed section keys makes a feed or page keyed "topics" or "about"
    // fail as a duplicate.
    std::set<std::string> keys = {"topics", "shows", kAboutKey, kTemplatesKey,
                                  kBreakingNewsTemplateKey};
    std::size_t topics = 0, shows = 0;
    for (const auto& feed : source.feeds) {
        if (feed.key.empty() || feed.title.empty())
            return fail("a feed has no key or no title");
        if (!isPlainKey(feed.key))
            return fail("feed key \"" + feed.key + "\" is not a plain key (a-z, 0-9, _)");
        for (const auto& item : feed.items)
            for (const auto& keyword : item.keywords)
                if (keyword.empty() || keyword.find('|') != std::string::npos)
                    return fail("feed " + feed.key + " has an empty keyword or one with \"|\"");
        if (feed.category == "topics") {
            ++topics;
        } else if (feed.category == "shows") {
            ++shows;
            // A show claims two keys: "show_" plus its key for its group, and its own key for its
            // feed. With a show "news", a later topic keyed "show_news" is rejected.
            if (!keys.insert("show_" + feed.key).second)
                return fail("duplicate key: show_" + feed.key);
        } else {
            return fail("feed " + feed.key + " has an unknown category: " + feed.category);
        }
        if (!keys.insert(feed.key).second)
            return fail("duplicate key: " + feed.key);
    }
    // Past 99 feeds in one category, the ids would run into the next category's block.
    if (topics > kMaxFeedsPerCategory || shows > kMaxFeedsPerCategory)
        return fail("too many feeds in one category");
    if (source.aboutPages.size() > kMaxFeedsPerCategory)
        return fail("too many about pages");
    for (const auto& page : source.aboutPages) {
        if (page.key.empty())
            return fail("an about page has no key");
        if (!keys.insert(page.key).second)
            return fail("duplicate key: " + page.key);
    }
    // A negative step would give older leaves later publication dates than newer ones.
    if (source.pubDateStep < 0)
        return fail("the publication step is negative");
    return true;
}

}  // namespace

// The final return is only reached with a value outside the three enumerators, which falls back to
// the article tag.
const char* kindTag(ItemKind kind) {
    switch (kind) {
        case ItemKind::Article:
            return "articles";
        case ItemKind::Video:
            return "videos";
        case ItemKind::Tweet:
            return "twitter";
    }
    return "articles";
}

std::string pipedString(const std::vector<std::string>& parts) {
    return QXCollectionUtility::convertArrayToPipedString(parts);
}

// Alphanumeric runs become lower-case words, and every other byte separates words. flush appends a
// word after a "-" unless that would pass 60 characters; in that case the loop stops and later
// words are dropped, while a lone first word is cut to 60. "Hello, World!" gives "hello-world";
// "!!!" gives "item".
std::string slugFor(const std::string& title) {
    // Whole words only, up to about sixty characters, so addresses stay short.
    constexpr std::size_t kMaxLength = 60;
    std::string slug, word;
    auto flush = [&] {
        if (word.empty())
            return true;
        if (!slug.empty() && slug.size() + 1 + word.size() > kMaxLength)
            return false;
        if (!slug.empty())
            slug += '-';
        slug += word.substr(0, kMaxLength);
        word.clear();
        return true;
    };
    for (unsigned char c : title) {
        if (std::isalnum(c)) {
            word += static_cast<char>(std::tolower(c));
        } else if (!flush()) {
            break;
        }
    }
    // Appends the last word when the title ends in a letter or digit. After a break, the same
    // length test fails again and nothing is added.
    flush();
    return slug.empty() ? std::string("item") : slug;
}

std::string sha1Hex(const std::string& text) {
    return package_digest::hex(package_digest::sha1(text));
}

// Answers nullopt with validate's reason when the source is invalid. Items come out as the fixed
// sections, then the feed rows in source order, then about pages and the template, then leaves by
// ascending id; details are sorted by id at the end.
std::optional<ContentRows> expandContent(const ContentSource& source, std::string* error) {
    if (!validate(source, error))
        return std::nullopt;

    ContentRows rows;
    rows.schemaVersion = source.schemaVersion;
    const std::string& backend = source.backend;
    const std::int64_t newest = source.newestPubDate;

    // The root is the one section without a parent or key. Every section takes newestPubDate as
    // its publication date.
    rows.items.push_back(sectionRow(kRootId, std::nullopt, "list", std::nullopt, "Velmo", 0,
                                    kByDisplayOrder, newest));
    rows.items.push_back(sectionRow(kTopicsId, kRootId, "generic_group", "topics", "Topics", 1,
                                    kByDisplayOrder, newest));
    rows.items.push_back(sectionRow(kShowsId, kRootId, "generic_group", "shows", "Shows", 2,
                                    kByDisplayOrder, newest));
    rows.items.push_back(sectionRow(kAboutId, kRootId, "generic_group", kAboutKey, "About", 3,
                                    kByDisplayOrder, newest));
    rows.items.push_back(sectionRow(kTemplatesId, kRootId, "generic_group", kTemplatesKey,
                                    "Templates", 4, kByDisplayOrder, newest));

    // Feeds: the id of each feed item, which is the parent of its leaves.
    std::vector<std::int64_t> feedIds(source.feeds.size());
    std::int64_t topicIndex = 0, showIndex = 0;
    for (std::size_t f = 0; f < source.feeds.size(); ++f) {
        const SourceFeed& feed = source.feeds[f];
        const std::string icon = backend + "/media/icons/" + feed.key + ".png";
        if (feed.category == "topics") {
            // Topics and shows are counted separately, so the third topic gets id 102 and display
            // order 3 however many shows precede it.
            feedIds[f] = kFirstTopicFeedId + topicIndex;
            ItemRow row = sectionRow(feedIds[f], kTopicsId, "list", feed.key, feed.title,
                                     topicIndex + 1, kNewestIdFirst, newest);
            row.iconUrl = icon;
            rows.items.push_back(std::move(row));
            ++topicIndex;
        } else {
            // A show is a group (carrying the header of the show's list) over
            // the feed that holds its videos, tweets and stories.
            const std::int64_t groupId = kFirstShowGroupId + showIndex;
            ItemRow group = sectionRow(groupId, kShowsId, "generic_group", "show_" + feed.key,
                                       feed.title, showIndex + 1, kByDisplayOrder, newest);
            nlohmann::ordered_json header;
            // The header title falls back to the feed title, and header_image is left out entirely
            // when empty.
            header["header_title"] = feed.headerTitle.empty() ? feed.title : feed.headerTitle;
            if (!feed.headerImage.empty())
                header["header_image"] = feed.headerImage;
            group.extraData = header.dump();
            group.iconUrl = icon;
            rows.items.push_back(std::move(group));

            feedIds[f] = kFirstShowFeedId + showIndex;
            ItemRow row = sectionRow(feedIds[f], groupId, "list", feed.key, feed.title, 1,
                                     kNewestIdFirst, newest);
            row.iconUrl = icon;
            rows.items.push_back(std::move(row));
            ++showIndex;
        }
    }

    // About pages and the breaking-news template: single pages with a body.
    for (std::size_t i = 0; i < source.aboutPages.size(); ++i) {
        const SourcePage& page = source.aboutPages[i];
        const std::int64_t id = kFirstAboutPageId + static_cast<std::int64_t>(i);
        ItemRow row = sectionRow(id, kAboutId, "detail", page.key, page.title,
                                 static_cast<std::int64_t>(i) + 1, kByDisplayOrder, newest);
        // Pages are not groups, so their sort method is written as NULL instead of the value
        // sectionRow set.
        row.sortMethod.reset();
        row.detailId = id;
        // The digest depends only on the key, so it stays the same across builds as long as the
        // key does.
        row.digest = sha1Hex("about|" + page.key);
        rows.items.push_back(std::move(row));
        DetailRow detail;
        detail.id = id;
        // The excerpt is the first paragraph, or empty for a page without paragraphs.
        detail.excerpt = page.paragraphs.empty() ? std::string() : page.paragraphs.front();
        detail.htmlFragment = paragraphsHtml(page.paragraphs);
        detail.source = "Velmo";
        detail.sourceUrl = backend + "/about/" + page.key;
        rows.details.push_back(std::move(detail));
    }
    {
        ItemRow row =
            sectionRow(kBreakingNewsTemplateId, kTemplatesId, "detail", kBreakingNewsTemplateKey,
                       source.breakingNewsTitle, 1, kByDisplayOrder, newest);
        row.sortMethod.reset();
        row.detailId = kBreakingNewsTemplateId;
        row.digest = sha1Hex(std::string("template|") + kBreakingNewsTemplateKey);
        rows.items.push_back(std::move(row));
        DetailRow detail;
        detail.id = kBreakingNewsTemplateId;
        detail.excerpt = std::string();
        detail.htmlFragment =
            std::string("<p>More details will follow as this story develops.</p>");
        detail.source = "Velmo";
        detail.sourceUrl = backend + "/";
        rows.details.push_back(std::move(detail));
    }

    // Leaves in publication order, newest first: round k takes the k-th item
    // of every feed, so the newest item of each feed is among the newest.
    std::vector<LeafRef> order;
    std::size_t total = 0;
    std::size_t longest = 0;
    for (const auto& feed : source.feeds) {
        total += feed.items.size();
        longest = std::max(longest, feed.items.size());
    }
    order.reserve(total);
    // With feed A holding three items and feed B one, total is 4 and longest is 3, giving the
    // order A0, B0, A1, A2.
    for (std::size_t k = 0; k < longest; ++k)
        for (std::size_t f = 0; f < source.feeds.size(); ++f)
            if (k < source.feeds[f].items.size())
                order.push_back({f, k});

    // The leaf slots are allocated up front and filled by index. The loop visits leaves newest
    // first, yet the vector ends in ascending id order.
    const std::size_t sectionCount = rows.items.size();
    rows.items.resize(sectionCount + total);
    rows.details.reserve(rows.details.size() + total);
    for (std::size_t rank = 0; rank < order.size(); ++rank) {
        const auto [f, ordinal] = order[rank];
        const SourceFeed& feed = source.feeds[f];
        const SourceItem& item = feed.items[ordinal];
        // Newest publication gets the highest id.
        const std::int64_t id = kFirstLeafId + static_cast<std::int64_t>(total - 1 - rank);
        const std::string kind = kindTag(item.kind);
        const std::string slug = slugFor(item.title);
        const std::string media = backend + "/media/images/" + feed.key + "/" + slug;

        // Slot total-1-rank past the sections matches the id offset, so slot and id rise together.
        ItemRow& row = rows.items[sectionCount + (total - 1 - rank)];
        row.id = id;
        row.parentId = feedIds[f];
        row.detailId = id;
        row.title = item.title;
        if (!item.subtitle.empty())
            row.subtitle = item.subtitle;
        // The display order is the leaf's position within its own feed, starting at 1.
        row.displayOrder = static_cast<std::int64_t>(ordinal) + 1;
        row.tags = pipedString({feed.category, feed.key, kind});
        // The digest covers category, feed, kind, position and title, not the id. It therefore
        // stays stable when leaves of other feeds change the ranks.
        row.digest = sha1Hex(feed.category + "|" + feed.key + "|" + kind + "|" +
                             std::to_string(ordinal) + "|" + item.title);
        row.keywords =
            pipedString(item.keywords.empty() ? std::vector<std::string>{feed.key} : item.keywords);
        // Each rank steps back by pubDateStep seconds; with the default 1800, rank 3 is 5400
        // seconds before newestPubDate.
        row.pubDate = newest - static_cast<std::int64_t>(rank) * source.pubDateStep;

        DetailRow detail;
        detail.id = id;
        detail.excerpt = item.excerpt.empty() ? item.title : item.excerpt;
        detail.source = item.source.empty() ? feed.source : item.source;
        // The story address includes the leaf id, so two items with the same title in one feed
        // still get different addresses.
        const std::string storyUrl =
            backend + "/news/" + feed.key + "/" + std::to_string(id) + "-" + slug;

        // Articles and videos share the story page: thumbnail, body, link and lead image.
        auto fillStory = [&] {
            row.iconUrl = media + "-thumb.jpg";
            detail.htmlFragment =
                paragraphsHtml(item.paragraphs.empty() ? std::vector<std::string>{*detail.excerpt}
                                                       : item.paragraphs);
            detail.sourceUrl = storyUrl;
            detail.imageUrl = media + ".jpg";
            if (!item.imageCaption.empty())
                detail.imageCaption = item.imageCaption;
        };

        switch (item.kind) {
            case ItemKind::Article:
                row.componentName = "detail";
                fillStory();
                break;
            case ItemKind::Video: {
                row.componentName = "generic_detail";
                fillStory();
                const std::string video = backend + "/media/video/" + feed.key + "/" + slug;
                // Ordinal 4 gives form 1, the single iphone address.
                row.extraData = videoExtraData(static_cast<int>(ordinal % 3), video + "-high.mp4",
                                               video + "-low.mp4");
                detail.duration = item.durationSeconds;
                break;
            }
            case ItemKind::Tweet: {
                row.componentName = "tweet";
                // A tweet without an account uses a fixed account name, which names both the
                // avatar file and the status address.
                const std::string account = item.screenName.empty() ? "velmo" : item.screenName;
                row.iconUrl = backend + "/media/avatars/" + account + ".png";
                // Adding the leaf id to a fixed base gives each tweet its own numeric id.
                const std::string tweetId = std::to_string(1790000000000000000LL + id);
                const std::string link = backend + "/t/" + std::to_string(id);
                row.extraData = tweetExtraData(account, tweetId, item.title, link);
                // A tweet has no story page, so its detail holds only its text and the status
                // address, with no image.
                detail.source = "Twitter";
                detail.htmlFragment = paragraphsHtml({item.title});
                detail.sourceUrl = backend + "/twitter/" + account + "/status/" + tweetId;
                break;
            }
        }
        rows.details.push_back(std::move(detail));
    }
    // About pages and the template were pushed first with ids 400 to 500, and leaves were pushed
    // newest first, that is, by descending id. Sorting puts every detail in ascending id order.
    std::sort(rows.details.begin(), rows.details.end(),
              [](const DetailRow& a, const DetailRow& b) { return a.id < b.id; });
    return rows;
}

}  // namespace velmo::configdb
