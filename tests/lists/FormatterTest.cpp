// The list formatters: colours written in the configuration, the registry
// of named formatters, row heights, the texts of a row's lines, the
// formatter a product list takes and the unread dot.

#include <gtest/gtest.h>

#include "Classes/Database/ContentItem.h"
#include "Classes/Database/ContentItemDetail.h"
#include "Classes/Database/ReadStatusManager.h"
#include "lists/ColorString.h"
#include "lists/ListFixture.h"
#include "lists/StandardTableViewCellFormatter.h"
#include "lists/VelmoCellRules.h"
#include "lists/VelmoTableViewCellFormatter.h"
#include "lists/ZoomListFormatter.h"
#include "platform/PropertyList.h"
#include "qxkernel/Utility/PreferenceKeys.h"
#include "qxkernel/Utility/QXConfigManager.h"

namespace velmo::testing {
namespace {

// The formatters read the platform's preferences and date settings.
class Formatters : public ListTest {};

// Each text goes through both color_string::parse and ZoomListFormatter::uiColorForString, and
// both must give the expected colour. Components run from 0 to 1, so in "#FF000080" the last pair
// becomes alpha 128/255, while six digits leave alpha at 1. Names such as "redColor" and
// "clearColor" are read as well; "clearColor" is the one case with alpha 0.
TEST(ColorStrings, ReadNamesAndSixOrEightHexDigits) {
    struct Case {
        const char* text;
        ui::Color expected;
    };
    const Case cases[] = {
        {"#FF000080", {1, 0, 0, 128 / 255.0}},
        {"00FF00", {0, 1, 0, 1}},
        {"#00657f", {0, 0x65 / 255.0, 0x7F / 255.0, 1}},
        {"redColor", {1, 0, 0, 1}},
        {"clearColor", {0, 0, 0, 0}},
        // Wrong lengths and stray characters read as black.
        {"#F00", {0, 0, 0, 1}},
        {"", {0, 0, 0, 1}},
        {"#FF0000801", {0, 0, 0, 1}},
        {"GG0000", {0, 0, 0, 1}},
        {"notAColor", {0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE labels any failure with the text that was being parsed, because both checks
        // share one loop.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(color_string::parse(c.text), c.expected);
        EXPECT_EQ(ZoomListFormatter::uiColorForString(c.text), c.expected);
    }
}

// Builds an item that is never saved, with every field textForSource reads: title, subtitle, icon,
// publication time and a detail carrying excerpt and source. Only the digest varies, because
// read-state checks look items up by digest.
std::shared_ptr<ContentItem> storyItem(const std::string& digest) {
    auto item = std::make_shared<ContentItem>();
    item->setTitle("Title");
    item->setSubtitle("Sub");
    item->setDigest(digest);
    item->setIconUrl("http://127.0.0.1/icon.png");
    item->setPubDate(1700000000);  // Tuesday, November 14, 2023 (UTC)
    auto detail = std::make_shared<ContentItemDetail>();
    detail->setExcerpt("The excerpt");
    detail->setSource("Wire Desk");
    item->setDetail(detail);
    return item;
}

// Each source name picks one field. "content" prefixes the detail's source with "By ", "timestamp"
// formats the publication time with the given pattern, and a name the formatter does not know,
// including the empty one, gives nullopt rather than an empty string.
TEST_F(Formatters, LinesEachTextSourceShowsItsPartOfTheItem) {
    auto item = storyItem("d1");
    const std::string format = "EEEE, MMMM d, yyyy";
    struct Case {
        const char* source;
        std::optional<std::string> text;
    };
    // "author" and "" both expect nullopt, so a configuration naming an unknown source yields no
    // text at all.
    const Case cases[] = {
        {"title", "Title"},
        {"subtitle", "Sub"},
        {"excerpt", "The excerpt"},
        {"content", "By Wire Desk"},
        {"timestamp", "Tuesday, November 14, 2023"},
        {"author", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(StandardTableViewCellFormatter::textForSource(c.source, *item, format), c.text);
    }
    // A story without a detail still reads "By ".
    auto bare = std::make_shared<ContentItem>();
    // The bare item has no detail and no source, yet "content" still yields the prefix alone
    // rather than nullopt.
    EXPECT_EQ(StandardTableViewCellFormatter::textForSource("content", *bare, format), "By ");
}

// A configuration with formatters of every class, one of an unknown class.
void configureFormatters() {
    Dictionary standard{{"FormatterType", "StandardTableViewCellFormatter"},
                        {"TableViewCellHeight", 30},
                        {"BackgroundColor", "#102030"},
                        {"TableViewCellLine1TextSource", "title"},
                        {"TableViewCellLine1TextColor", "#FFFFFF"},
                        {"TableViewCellLine1FontSize", 16},
                        {"TableViewCellLine2TextSource", "content"},
                        {"TableViewCellLine3TextSource", "excerpt"},
                        {"TableViewCellLine3Visible", false},
                        {"TableViewCellReadOpacityAmount", 0.55}};
    // This formatter has a separate TableViewAdCellHeight, so ads and stories get different
    // heights from one formatter.
    Dictionary velmo{{"FormatterType", "VelmoTableViewCellFormatter"},
                     {"TableViewCellHeight", 90},
                     {"TableViewAdCellHeight", 60}};
    // "Foreign" names a class outside the formatter classes, so the registry must refuse to build
    // it even though its entry is well formed.
    Dictionary formatters{{"Short", Value(standard)},
                          {"VelmoArticleCellFormatter-Dark", Value(velmo)},
                          {"Plain", Dictionary{{"FormatterType", "ZoomListFormatter"}}},
                          {"Foreign", Dictionary{{"FormatterType", "NSFileManager"}}}};
    // The formatters are nested under the "ZoomList" key, next to the DefaultFormatter name that
    // lists use when they are given none.
    QXConfigManager::configureWithDictionary(
        Dictionary{{"ZoomList", Dictionary{{"ZoomListFormatters", Value(formatters)},
                                           {"DefaultFormatter", "Short"}}}});
}

// formatterForName returns an empty pointer both for an entry of an unknown class and for a name
// absent from the configuration. className() reports which formatter class built each entry.
TEST_F(Formatters, RegistryOnlyTheFixedClassesAreMadeFromTheConfiguration) {
    configureFormatters();
    EXPECT_EQ(ZoomListFormatter::formatterForName("Short")->className(),
              "StandardTableViewCellFormatter");
    EXPECT_EQ(ZoomListFormatter::formatterForName("VelmoArticleCellFormatter-Dark")->className(),
              "VelmoTableViewCellFormatter");
    EXPECT_EQ(ZoomListFormatter::formatterForName("Plain")->className(), "ZoomListFormatter");
    EXPECT_FALSE(ZoomListFormatter::formatterForName("Foreign"));
    EXPECT_FALSE(ZoomListFormatter::formatterForName("Missing"));

    // A formatter registered later is found by its name.
    ZoomListFormatter::registerFormatter(
        std::make_shared<StandardTableViewCellFormatter>("Extra", Dictionary{}));
    // registerFormatter adds to the same registry that formatterForName searches, without any
    // configuration entry.
    EXPECT_TRUE(ZoomListFormatter::formatterForName("Extra"));
}

TEST_F(Formatters, RegistryShippedConfigurationHasEveryProductFormatterInBothThemes) {
    // Reads the settings file from the source tree. The loops cover 2 themes × 2 tag lists × 2
    // sections, so 8 formatter names must all resolve to the Velmo class.
    auto settings =
        plist::readFile(std::string(VELMO_SOURCE_DIR) + "/resources/config/settings.plist");
    ASSERT_TRUE(settings);
    QXConfigManager::configureWithDictionary(*settings);
    for (const char* theme : {"Dark", "Light"}) {
        for (const auto& tags : std::vector<std::vector<std::string>>{
                 {"topics", "topstories", "articles"}, {"shows", "show1", "twitter"}}) {
            for (const char* section : {"topstories", "search"}) {
                const auto name = velmo_cells::formatterNameFor(section, tags, theme);
                SCOPED_TRACE(name);
                auto formatter = ZoomListFormatter::formatterForName(name);
                ASSERT_TRUE(formatter);
                EXPECT_EQ(formatter->className(), "VelmoTableViewCellFormatter");
            }
        }
    }
}

// A "search" section wins whatever the tags are. Otherwise a last tag of "twitter" gives the
// Twitter formatter, and anything else, including no tags at all, gives the article formatter. The
// theme is appended after a dash.
TEST_F(Formatters, ChoiceSearchThenTwitterThenArticlesFollowedByTheTheme) {
    struct Case {
        const char* section;
        std::vector<std::string> tags;
        const char* theme;
        const char* expected;
    };
    const Case cases[] = {
        {"search", {"shows", "show1", "twitter"}, "Dark", "VelmoSearchListFormatter-Dark"},
        {"show1", {"shows", "show1", "twitter"}, "Light", "VelmoTwitterCellFormatter-Light"},
        {"show1", {"shows", "show1", "videos"}, "Dark", "VelmoArticleCellFormatter-Dark"},
        {"topstories", {}, "Light", "VelmoArticleCellFormatter-Light"},
        // Only the last tag counts.
        {"twitter", {"twitter", "articles"}, "Dark", "VelmoArticleCellFormatter-Dark"},
    };
    // In the last case "twitter" appears first among the tags and is also the section, yet the
    // article formatter is expected because only the last tag is checked.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(velmo_cells::formatterNameFor(c.section, c.tags, c.theme), c.expected);
    }
}

// Heights come straight from TableViewCellHeight (30 and 90), and an ad takes
// TableViewAdCellHeight (60). Tweets are recognised by their "twitter" tag and measured from the
// structured_text in their extra data.
TEST_F(Formatters, HeightsRowsAdsAndTweets) {
    configureFormatters();
    auto shortRows = ZoomListFormatter::formatterForName("Short");
    auto velmo = ZoomListFormatter::formatterForName("VelmoArticleCellFormatter-Dark");
    auto story = storyItem("d1");
    auto ad = ContentItem::contentItemAsAd("topstories");
    EXPECT_EQ(shortRows->heightForRow(IndexPath{0, 0}, story.get()), 30);
    EXPECT_EQ(velmo->heightForRow(IndexPath{0, 0}, story.get()), 90);
    EXPECT_EQ(velmo->heightForRow(IndexPath{0, 0}, ad.get()), 60);

    // A tweet grows with its text beyond 30 points, never shrinks.
    auto tweet = storyItem("t1");
    tweet->setTags(std::vector<std::string>{"shows", "twitter"});
    tweet->setExtraData(R"({"structured_text":["short"]})");
    // One short word fits in the base 30 points of text, so the row keeps the formatter's 90.
    EXPECT_EQ(velmo->heightForRow(IndexPath{0, 0}, tweet.get()), 90);
    tweet->setExtraData(R"({"structured_text":[")" + std::string(200, 'x') + R"("]})");
    const double tall = velmo->heightForRow(IndexPath{0, 0}, tweet.get());
    EXPECT_GT(tall, 90);
    // The bound is 90 plus the largest text box of 100 minus the 30 already included, so 160 at
    // most for any text length.
    EXPECT_LE(tall, 90 + 100 - 30);  // the text box is at most 100 high

    // The plain formatter has no heights: the list's 44 applies.
    EXPECT_EQ(
        ZoomListFormatter::formatterForName("Plain")->heightForRow(IndexPath{0, 0}, story.get()),
        0);
}

// formatCell fills the RowLook from the configured lines and skips the hidden third one. The
// digest is not yet among the read items, so the first pass leaves isRead false.
TEST_F(Formatters, CellsLinesColoursAndReadState) {
    configureFormatters();
    auto formatter = ZoomListFormatter::formatterForName("Short");
    auto item = storyItem("read-digest");
    ui::RowLook look;
    formatter->formatCell(look, IndexPath{0, 0}, *item);
    ASSERT_EQ(look.lines.size(), 2U);  // line 3 is hidden
    EXPECT_EQ(look.lines[0].text, "Title");
    EXPECT_EQ(look.lines[0].color, (ui::Color{1, 1, 1, 1}));
    EXPECT_EQ(look.lines[1].text, "By Wire Desk");
    EXPECT_FALSE(look.isRead);
    // The table background is the parsed BackgroundColor, and the parsed result is stored back
    // into settings() under a "_Computed" key.
    EXPECT_EQ(formatter->tableBackgroundColor(), color_string::parse("#102030"));
    // Computed colours are kept with the settings.
    EXPECT_TRUE(formatter->settings().contains("_ComputedBackgroundColor"));

    // Marking the digest read changes only the read state; the same look object is then formatted
    // again.
    ReadStatusManager::addDigestToReadItems(std::string("read-digest"));
    formatter->formatCell(look, IndexPath{0, 0}, *item);
    EXPECT_TRUE(look.isRead);
    // The read opacity is the configured TableViewCellReadOpacityAmount.
    EXPECT_DOUBLE_EQ(look.readOpacity, 0.55);
}

// The text size chosen on a story page scales the lists' text alike.
TEST_F(Formatters, LinesFollowTheTextSizeChosenOnAPage) {
    // The page font size is stored as a string. No value, or one that is not a number such as
    // "large", falls back to the configured 16. "14", "16" and "20" are used as given, and "40" is
    // capped at 26.
    configureFormatters();
    auto formatter = ZoomListFormatter::formatterForName("Short");
    auto item = storyItem("d1");
    struct Case {
        std::optional<std::string> stored;
        double fontSize;
    };
    const Case cases[] = {
        {std::nullopt, 16}, {"16", 16}, {"20", 20},
        {"14", 14},         {"40", 26},  // beyond the page's largest
        {"large", 16},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.stored.value_or("(none)"));
        // Each case either sets or removes the key, so a value left by an earlier case cannot leak
        // into the next.
        if (each.stored)
            preferences().setObject(prefs::kPageFontSize, Value(*each.stored));
        else
            preferences().removeObjectForKey(prefs::kPageFontSize);
        ui::RowLook look;
        formatter->formatCell(look, IndexPath{0, 0}, *item);
        ASSERT_FALSE(look.lines.empty());
        EXPECT_DOUBLE_EQ(look.lines[0].fontSize, each.fontSize);
    }
}

// An ordinary section gets "dot_<section>.png". Under TopicsAndSearch, both "topics" and "search"
// take the all-topics dot, whose name ends in the theme in lower case; under TopicsOnly only
// "topics" does, and "search" gets its own section dot.
TEST_F(Formatters, ReadDotsPerSectionAndTheme) {
    using velmo_cells::AllTopicsSections;
    struct Case {
        const char* section;
        const char* theme;
        AllTopicsSections allTopics;
        const char* expected;
    };
    const Case cases[] = {
        {"politics", "Dark", AllTopicsSections::TopicsAndSearch, "dot_politics.png"},
        {"topics", "Dark", AllTopicsSections::TopicsAndSearch, "dot_alltopics_darktheme.png"},
        {"search", "Light", AllTopicsSections::TopicsAndSearch, "dot_alltopics_lighttheme.png"},
        // The article bar gives only "topics" the all-topics dot.
        {"search", "Light", AllTopicsSections::TopicsOnly, "dot_search.png"},
        {"topics", "Light", AllTopicsSections::TopicsOnly, "dot_alltopics_lighttheme.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(velmo_cells::readDotImage(c.section, c.theme, c.allTopics), c.expected);
    }
}

// In structured_text, plain strings are appended as they are and objects add their label. Only an
// object with a "url" becomes a link, and the number 7 adds nothing to the message. The screen
// name comes from twitter_screen_name.
TEST_F(Formatters, TweetTextsStructuredTextJoinsStringsAndLabelsAndKeepsLinks) {
    auto tweet = velmo_cells::tweetText(
        R"({"twitter_screen_name":"desk","structured_text":["Read ",{"label":"this","url":"http://127.0.0.1/a"},)"
        R"(" now ",{"label":"#tag"},7]})");
    EXPECT_EQ(tweet.screenName, "desk");
    EXPECT_EQ(tweet.message, "Read this now #tag");
    ASSERT_EQ(tweet.links.size(), 1U);
    EXPECT_EQ(tweet.links[0].label, "this");
    EXPECT_EQ(tweet.links[0].url, "http://127.0.0.1/a");
    // Text that is not JSON gives an empty message instead of failing.
    EXPECT_EQ(velmo_cells::tweetText("not json").message, "");
}

}  // namespace
}  // namespace velmo::testing
