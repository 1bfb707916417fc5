// The product's rules over plain rows: the feed order, collation one story of
// each feed in turn, and the duplicate rule keyed by the story id in the
// source address.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/Database/ContentItem.h"
#include "Classes/VelmoDataSource.h"
#include "platform/Log.h"

namespace velmo::testing {
namespace {

// "A1" is the first story of feed A (parent 'A').
std::shared_ptr<ContentItem> row(const std::string& name) {
    auto item = std::make_shared<ContentItem>();
    item->setTitle(name);
    item->setParentId(name.at(0));
    item->setPk(static_cast<std::int64_t>(std::hash<std::string>{}(name)&0xffffff));
    return item;
}

ContentItemList rows(const std::string& names) {
    ContentItemList list;
    std::istringstream words(names);
    for (std::string name; words >> name;)
        list.push_back(row(name));
    return list;
}

std::string namesOf(const ContentItemList& list) {
    std::string text;
    for (const auto& item : list)
        text += (text.empty() ? "" : " ") + item->title().value_or("?");
    return text;
}

TEST(VelmoCollation, InterleavesFeedsInTheOrderingsOrder) {
    struct Case {
        const char* rows;
        const char* ordering;
        std::optional<std::string> expected;  // none: collation fails
    };
    const std::vector<Case> cases = {
        {"A1 A2 A3 B1 C1 C2", "A1 B1 C1", "A1 B1 C1 A2 C2 A3"},
        // The ordering, not the rows, decides which feed goes first.
        {"A1 A2 B1 B2 B3", "B1 A1", "B1 A1 B2 A2 B3"},
        // A feed of the ordering without rows is skipped over.
        {"A1 A2 C1", "A1 B1 C1", "A1 C1 A2"},
        // Fewer than two feeds, or no rows: unchanged.
        {"A2 A1 A3", "A1", "A2 A1 A3"},
        {"B1 A1", "", "B1 A1"},
        {"", "A1 B1", ""},
        // A feed the ordering lacks cannot be placed.
        {"A1 D1 B1", "A1 B1", std::nullopt},
        {"D1 D2", "A1 B1", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.rows) + " by " + c.ordering);
        const ContentItemList input = rows(c.rows);
        auto collated = VelmoDataSource::collateContentItems(input, rows(c.ordering));
        ASSERT_EQ(collated.has_value(), c.expected.has_value());
        if (collated) {
            EXPECT_EQ(namesOf(*collated), *c.expected);
        }
        // The rows handed in are never changed.
        EXPECT_EQ(namesOf(input), c.rows);
    }
}

TEST(VelmoCollation, FeedOrderIsTheFirstRowOfEachFeedAndCollatesItsOwnRows) {
    const ContentItemList input = rows("C2 A3 C1 B1 A2 A1");
    const ContentItemList ordering = VelmoDataSource::getContentItemsParentsOrdering(input);
    EXPECT_EQ(namesOf(ordering), "C2 A3 B1");
    // Rows ordered by themselves never fail.
    auto collated = VelmoDataSource::collateContentItems(input, ordering);
    ASSERT_TRUE(collated);
    EXPECT_EQ(namesOf(*collated), "C2 A3 B1 C1 A2 A1");
}

TEST(VelmoCollation, AdRowsAreReportedAndNotCollated) {
    platform::LogCapture log;
    ContentItemList input = rows("A1 B1 A2");
    input.insert(input.begin() + 1, ContentItem::contentItemAsAd("topstories"));

    EXPECT_FALSE(VelmoDataSource::collateContentItems(input, rows("A1 B1")));
    EXPECT_TRUE(log.contains(VelmoDataSource::kAdsWhileCollating));

    platform::LogCapture walk;
    EXPECT_EQ(namesOf(VelmoDataSource::getContentItemsParentsOrdering(input)), "A1 B1");
    EXPECT_TRUE(walk.contains(VelmoDataSource::kAdsWhileCollating));
}

TEST(VelmoDuplicateRule, KeysASourceAddressByItsStoryId) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        // A slash, the numeric id and the dash.
        {"http://news.example/world/12345-harbour-bridge-opens", "/12345-"},
        {"http://news.example/a/77-first/88-second", "/77-"},
        // A trailing id, with the white space up to the end.
        {"http://news.example/world/12345", "/12345"},
        {"http://news.example/world/12345 \t", "/12345 \t"},
        // Digits not followed by a dash or the end do not count; the text
        // after the last dash does.
        {"http://news.example/2014/05/harbour-bridge-99", "99"},
        {"http://news.example/world/12ab-story", "story"},
        // No dash, or nothing after it: the whole address.
        {"http://news.example/world/story.html", "http://news.example/world/story.html"},
        {"http://news.example/world/story-", "http://news.example/world/story-"},
        {"", ""},
    };
    for (const auto& [url, key] : cases) {
        SCOPED_TRACE(url);
        EXPECT_EQ(VelmoDataSource::duplicateKeyForSourceUrl(url), key);
    }
}

TEST(VelmoDuplicateRule, KeepsTheFirstOfEachStory) {
    auto story = [](const std::string& title, std::optional<std::string> sourceUrl,
                    bool withDetail = true) {
        auto item = std::make_shared<ContentItem>();
        item->setTitle(title);
        if (withDetail) {
            auto detail = std::make_shared<ContentItemDetail>();
            detail->setSourceUrl(std::move(sourceUrl));
            item->setDetail(detail);
        }
        return item;
    };
    ContentItemList items = {
        story("Bridge", "http://a.example/world/555-bridge-opens"),
        // The same story under another feed's address.
        story("Bridge (copy)", "http://b.example/local/555-harbour"),
        story("Other", "http://a.example/world/556-other"),
        // Without a detail, or without a source address, the title counts.
        story("Weather", std::nullopt, false),
        story("Weather", std::nullopt, true),
        story("Weather", "http://a.example/weather/1-today"),
        // No key at all: always kept.
        std::make_shared<ContentItem>(),
        std::make_shared<ContentItem>(),
    };
    VelmoDataSource::removeDuplicatesInArray(items);
    std::vector<std::string> titles;
    for (const auto& item : items)
        titles.push_back(item->title().value_or("-"));
    EXPECT_EQ(titles,
              (std::vector<std::string>{"Bridge", "Other", "Weather", "Weather", "-", "-"}));
    // The kept "Weather" rows are the keyless-detail one and the one with an
    // address; the one with an empty detail was the duplicate.
    EXPECT_FALSE(items[2]->detail());
    ASSERT_TRUE(items[3]->detail());
    EXPECT_TRUE(items[3]->detail()->sourceUrl());
}

}  // namespace
}  // namespace velmo::testing
