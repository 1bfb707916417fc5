// Share texts built from the configuration's templates: each family, tweet
// shortening at its two limits and on whole characters, the page's
// "@SHORTENED_URL@" markers and the Facebook "properties" text.

#include <gtest/gtest.h>

#include "Classes/Database/ContentItem.h"
#include "platform/Json.h"
#include "qxkernel/Utility/QXConfigManager.h"
#include "sharing/ShareText.h"
#include "sharing/SharingHelper.h"
#include "sharing/SharingTemplateBuilder.h"
#include "support/HeadlessTest.h"

namespace velmo::testing {
namespace {

// Wraps one template entry as {"Messages": {section: entry}}, the shape every channel section of
// this configuration takes.
Dictionary messages(const std::string& section, Dictionary entry) {
    return Dictionary{{"Messages", Dictionary{{section, Value(std::move(entry))}}}};
}

// Installs a configuration of its own, so every template the expectations rely on is spelled out
// in this fixture.
class SharingHelperTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        configure({});
    }

    // The shipped-like configuration with the tweet template replaced.
    void configure(Dictionary facebookLinks, std::string tweet = "__TITLE__ via @velmo_news") {
        // Facebook's Article entry builds the name from the title and the tweeter, and the
        // description from the summary.
        Dictionary facebook =
            messages("Article", Dictionary{{"NameFormat", "__TITLE__ (__TWEETER__)"},
                                           {"DescriptionFormat", "__SUMMARY__"}});
        // Links are set only when given; without them the "properties" text stays "{}".
        if (!facebookLinks.empty())
            facebook.set("Links", Value(std::move(facebookLinks)));
        // These placeholders are filled from the item: __TITLE__ from the title, __SUMMARY__ from
        // the detail's excerpt, __LINK__ from the source address, __APP_LINK__ from Links.AppUrl,
        // and __TWEETER__ from the twitter_screen_name in the extra data.
        Dictionary config{
            {"Email", messages("Article", Dictionary{{"Subject", "Velmo: __TITLE__"},
                                                     {"Body",
                                                      "<b>__TITLE__</b> __SUMMARY__ "
                                                      "<a href=\"__LINK__\">x</a> "
                                                      "__APP_LINK__ by __TWEETER__"}})},
            {"TextMessage", messages("Article", Dictionary{{"Message", "__TITLE__ __LINK__"}})},
            {"Twitter", messages("Article", Dictionary{{"Message", Value(tweet)}})},
            {"Facebook", Value(std::move(facebook))},
            {"Links", Dictionary{{"AppUrl", "https://example.test/app"}}},
        };
        // A failed ASSERT here only returns from configure; gtest still marks the test as failed.
        ASSERT_TRUE(QXConfigManager::configureWithDictionary(config));
    }

    static std::shared_ptr<ContentItem> story(const std::string& title, bool withDetail = true) {
        auto item = std::make_shared<ContentItem>();
        item->setTitle(title);
        item->setIconUrl("https://example.test/icon.png");
        item->setExtraData(R"({"twitter_screen_name":"velmo_news"})");
        // Without a detail the item has no excerpt and no source address, so summary and link come
        // out empty.
        if (withDetail) {
            auto detail = std::make_shared<ContentItemDetail>();
            detail->setExcerpt("The summary.");
            detail->setSourceUrl("https://example.test/story");
            item->setDetail(detail);
        }
        return item;
    }
};

TEST_F(SharingHelperTest, ItemFormFillsEveryPlaceholderAndAnswersNoneWithoutAnEntry) {
    auto item = story("Storm");
    EXPECT_EQ(SharingHelper::emailSubjectForSection("Article", *item), "Velmo: Storm");
    EXPECT_EQ(SharingHelper::emailBodyForSection("Article", *item),
              "<b>Storm</b> The summary. <a href=\"https://example.test/story\">x</a> "
              "https://example.test/app by velmo_news");
    EXPECT_EQ(SharingHelper::textMessageForSection("Article", *item),
              "Storm https://example.test/story");
    auto facebook = SharingHelper::facebookParamsForSection("Article", *item);
    ASSERT_TRUE(facebook);
    EXPECT_EQ(facebook->keys(),
              (std::vector<std::string>{"name", "link", "description", "picture"}));
    EXPECT_EQ(facebook->get("name"), Value("Storm (velmo_news)"));

    // "Cartoon" has no entry in any channel, so the item form answers with no value rather than an
    // empty text.
    EXPECT_FALSE(SharingHelper::emailSubjectForSection("Cartoon", *item));
    EXPECT_FALSE(SharingHelper::twitterMessageForSection("Cartoon", *item));
    EXPECT_FALSE(SharingHelper::facebookParamsForSection("Cartoon", *item));
}

TEST_F(SharingHelperTest, ItemWithoutDetailHasEmptySummaryAndLinkAndNoTweetUrl) {
    auto item = story("Storm", false);
    // The empty summary leaves two blanks after "</b>", and the missing link leaves href empty;
    // __APP_LINK__ and __TWEETER__ are still filled.
    EXPECT_EQ(SharingHelper::emailBodyForSection("Article", *item),
              "<b>Storm</b>  <a href=\"\">x</a> https://example.test/app by velmo_news");
    // The tweet URL is missing, not empty.
    EXPECT_FALSE(SharingHelper::twitterUrlForSection("Article", *item));
}

// The template "__TITLE__ via @velmo_news" adds 16 characters to the title.
TEST_F(SharingHelperTest, TweetsAreShortenedToTheirLimitWithAndWithoutUrl) {
    // 134 characters of title: a 150-character tweet.
    const std::string title = std::string(85, 'a') + std::string(10, ' ') + std::string(39, 'b');

    // With a URL the limit is 110: 43 characters go (40 over, 3 for "..."),
    // and the cut ends among the blanks, which are trimmed.
    auto withUrl = SharingHelper::twitterMessageForSection("Article", *story(title));
    // 134 - 43 = 91 characters are kept: 85 a's and 6 blanks. Trimming the blanks leaves the a's,
    // and "..." follows.
    EXPECT_EQ(withUrl, std::string(85, 'a') + "... via @velmo_news");

    // Without one the limit is 130: the title keeps 111 characters.
    auto noUrl = SharingHelper::twitterMessageForSection("Article", *story(title, false));
    // 150 - 130 = 20 characters over, plus 3 for "...": the title loses 23 and keeps 111 (85 + 10
    // + 16 b's). That ends on a 'b', so nothing is trimmed, and 111 + 3 + 16 = 130.
    EXPECT_EQ(noUrl, title.substr(0, 111) + "... via @velmo_news");
    EXPECT_EQ(sharetext::utf16Length(*noUrl), 130u);

    // A 130-character tweet without a URL stays as it is; with one it is cut.
    const std::string fits(114, 'c');
    // 114 + 16 = 130 is exactly the limit without a URL, and the tweet is left untouched, so the
    // limit is inclusive.
    EXPECT_EQ(SharingHelper::twitterMessageForSection("Article", *story(fits, false)),
              fits + " via @velmo_news");
    // With a URL: 130 - 110 = 20 over, plus 3, so 23 go and 91 c's remain.
    EXPECT_EQ(SharingHelper::twitterMessageForSection("Article", *story(fits)),
              std::string(91, 'c') + "... via @velmo_news");
}

TEST_F(SharingHelperTest, TweetsAreCutOnWholeCharacters) {
    // Each face is two UTF-16 units: the 91st unit would split one.
    std::string title(90, 'a');
    for (int i = 0; i < 22; ++i)
        title += "\xF0\x9F\x98\x80";
    // With a URL the title may keep 110 - 16 - 3 = 91 units. 90 a's plus one face would need 92,
    // so the cut stops after the a's.
    auto tweet = SharingHelper::twitterMessageForSection("Article", *story(title));
    EXPECT_EQ(tweet, std::string(90, 'a') + "... via @velmo_news");

    // utf16Prefix(s, n) answers the longest prefix of at most n UTF-16 units that ends on a whole
    // character. The four-byte sequence counts as 2 units, so n = 2 stops before it and n = 3
    // includes it.
    EXPECT_EQ(sharetext::utf16Prefix("a\xF0\x9F\x98\x80z", 2), "a");
    EXPECT_EQ(sharetext::utf16Prefix("a\xF0\x9F\x98\x80z", 3), "a\xF0\x9F\x98\x80");
    // Each two-byte sequence counts as one unit, so 2 units cover the first sequence and the 't'.
    EXPECT_EQ(sharetext::utf16Prefix("\xC3\xA9t\xC3\xA9", 2), "\xC3\xA9t");
}

TEST_F(SharingHelperTest, TextsFormUsesItsOwnPlaceholders) {
    Dictionary texts{{"title", "Storm"}, {"summary", "Rain."}, {"link", "https://x.test/s"}};
    // The dictionary form fills title and link, and __APP_LINK__ from the configuration. It leaves
    // __SUMMARY__ and __TWEETER__ as they stand, even with "summary" given.
    EXPECT_EQ(SharingHelper::emailBodyForSection("Article", texts),
              "<b>Storm</b> __SUMMARY__ <a href=\"https://x.test/s\">x</a> "
              "https://example.test/app by __TWEETER__");
    EXPECT_EQ(SharingHelper::twitterUrlForSection("Article", texts), "https://x.test/s");

    auto facebook = SharingHelper::facebookParamsForSection("Article", texts);
    ASSERT_TRUE(facebook);
    EXPECT_EQ(facebook->keys(),
              (std::vector<std::string>{"name", "href", "description", "properties"}));
    // In this form href carries the link wrapped in double quotes.
    EXPECT_EQ(facebook->get("href"), Value("\"https://x.test/s\""));
    // No Links are configured, so the properties are an empty JSON object.
    EXPECT_EQ(facebook->get("properties"), Value("{}"));
    // A section without an entry still answers, with empty texts.
    auto cartoon = SharingHelper::facebookParamsForSection("Cartoon", texts);
    ASSERT_TRUE(cartoon);
    EXPECT_EQ(cartoon->get("name"), Value(""));
}

// Every "@SHORTENED_URL@" in the email text becomes the page's "url". In the tweet the marker is
// removed, and the URL is answered on its own by twitterUrlForDictionary.
TEST_F(SharingHelperTest, PageFormReplacesEveryShortenedUrlMarker) {
    Dictionary page{{"email_subject", "Look"},
                    {"email_message", "Read @SHORTENED_URL@ now, @SHORTENED_URL@!"},
                    {"twitter_message", "Tweet @SHORTENED_URL@"},
                    {"url", "https://x.test/u"}};
    EXPECT_EQ(SharingHelper::emailBodyForDictionary(&page),
              "Read https://x.test/u now, https://x.test/u!");
    EXPECT_EQ(SharingHelper::twitterMessageForDictionary(&page), "Tweet ");
    EXPECT_EQ(SharingHelper::twitterUrlForDictionary(&page), "https://x.test/u");

    page.remove("url");
    // Without "url", each marker is replaced with nothing.
    EXPECT_EQ(SharingHelper::emailBodyForDictionary(&page), "Read  now, !");
    page.remove("twitter_message");
    EXPECT_FALSE(SharingHelper::twitterUrlForDictionary(&page));
    // A null page answers with no value instead of failing.
    EXPECT_FALSE(SharingHelper::emailSubjectForDictionary(nullptr));
    // The page has no text-message entry, so there is nothing to answer.
    EXPECT_FALSE(SharingHelper::textMessageForDictionary(&page));
}

// The keys come in a fixed order (name, href, description, properties), and the list ends at the
// first missing value. Without facebook_name the answer is still present but empty. Note that href
// appears even without "url".
TEST_F(SharingHelperTest, PageFacebookParamsEndAtTheFirstMissingValue) {
    struct Case {
        Dictionary page;
        std::vector<std::string> keys;
    };
    const std::vector<Case> cases{
        {Dictionary{{"facebook_message", "m"}, {"url", "u"}}, {}},
        {Dictionary{{"facebook_name", "n"}}, {"name", "href"}},
        {Dictionary{{"facebook_name", "n"}, {"facebook_message", "m"}},
         {"name", "href", "description", "properties"}},
    };
    for (const auto& each : cases) {
        auto params = SharingHelper::facebookParamsForDictionary(&each.page);
        ASSERT_TRUE(params);
        // On failure the page is printed as JSON so the failing case can be seen.
        EXPECT_EQ(params->keys(), each.keys) << json::write(Value(each.page));
    }
}

TEST_F(SharingHelperTest, PropertiesAreJsonAndLeaveOutFacebookLinkEntries) {
    // "Own" has "__FACEBOOK_LINK__" in its link and is left out. "App" becomes a property keyed by
    // its DownloadPrompt, with __TITLE__ filled in its text and __APP_LINK__ filled in its href.
    configure(Dictionary{
        {"Own", Dictionary{{"DownloadPrompt", "Mine"},
                           {"DownloadLinkText", "x"},
                           {"DownloadLink", "__FACEBOOK_LINK__"}}},
        {"App", Dictionary{{"DownloadPrompt", "Get \"it\""},
                           {"DownloadLinkText", "About __TITLE__"},
                           {"DownloadLink", "__APP_LINK__?a=1"}}},
    });
    // The backslash and the quotes in the title test JSON escaping: the properties must still
    // parse and give back the title unchanged.
    Dictionary texts{{"title", "Storm \\ \"Now\""}, {"link", "l"}};
    auto params = SharingHelper::facebookParamsForSection("Article", texts);
    ASSERT_TRUE(params);
    auto properties = json::parse(params->get("properties").stringValue());
    ASSERT_TRUE(properties) << params->get("properties").stringValue();
    EXPECT_EQ(
        *properties,
        Value(Dictionary{{"Get \"it\"", Dictionary{{"text", "About Storm \\ \"Now\""},
                                                   {"href", "https://example.test/app?a=1"}}}}));

    // Every entry a Facebook link: nothing to add.
    configure(Dictionary{
        {"Own", Dictionary{{"DownloadPrompt", "Mine"}, {"DownloadLink", "x__FACEBOOK_LINK__"}}}});
    Dictionary page{{"facebook_name", "n"}, {"facebook_message", "m"}};
    EXPECT_EQ(SharingHelper::facebookParamsForDictionary(&page)->get("properties"), Value("{}"));
    // The photo post needs its own entry, and keeps such entries.
    EXPECT_FALSE(SharingHelper::facebookParamsForPhotoSharing("p", "photo", "group"));
    // The true argument keeps the earlier configuration, as the "Mine" link still showing in the
    // photo's properties proves.
    ASSERT_TRUE(QXConfigManager::configureWithDictionary(
        Dictionary{
            {"Facebook",
             messages("PhotoSharing", Dictionary{{"NameFormat", "__PHOTO_NAME__ in __GROUP__"}})}},
        true));
    auto photo = SharingHelper::facebookParamsForPhotoSharing("p.png", "photo", "group");
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->get("name"), Value("photo in group"));
    EXPECT_EQ(photo->get("picture"), Value("p.png"));
    // Here the Facebook-link entry stays. Its text is empty because the entry has no
    // DownloadLinkText.
    EXPECT_EQ(photo->get("properties"),
              Value(R"({"Mine":{"text":"","href":"x__FACEBOOK_LINK__"}})"));
}

}  // namespace
}  // namespace velmo::testing

namespace velmo::testing {
namespace {

// A product's builder that changes the mail subject only.
class ShoutingBuilder : public SharingTemplateBuilder {
  public:
    using SharingTemplateBuilder::emailSubject;
    // Calls the base template and appends "!"; a missing subject stays missing.
    std::optional<std::string> emailSubject(std::string_view section,
                                            const ContentItem& item) const override {
        auto subject = SharingTemplateBuilder::emailSubject(section, item);
        return subject ? std::optional<std::string>(*subject + "!") : std::nullopt;
    }
};

// registerBuilder maps a name to an instance, and the configuration's Sharing.Helper picks the
// builder. Methods the builder does not override fall through to the base, and an unknown name
// gives the default builder again.
TEST_F(SharingHelperTest, TheConfigurationNamesTheTemplateBuilder) {
    auto item = story("Storm");
    EXPECT_EQ(SharingTemplateBuilder::getAppSpecificSharingHelper()->emailSubject("Article", *item),
              "Velmo: Storm");
    // Registered before the configuration names it; the Helper entry refers to it only by this
    // string.
    SharingTemplateBuilder::registerBuilder("ShoutingHelper", std::make_shared<ShoutingBuilder>());
    ASSERT_TRUE(QXConfigManager::configureWithDictionary(
        Dictionary{{"Sharing", Dictionary{{"Helper", "ShoutingHelper"}}}}, true));
    auto builder = SharingTemplateBuilder::getAppSpecificSharingHelper();
    EXPECT_EQ(builder->emailSubject("Article", *item), "Velmo: Storm!");
    EXPECT_EQ(builder->textMessage("Article", *item), "Storm https://example.test/story");

    ASSERT_TRUE(QXConfigManager::configureWithDictionary(
        Dictionary{{"Sharing", Dictionary{{"Helper", "Unknown"}}}}, true));
    EXPECT_EQ(SharingTemplateBuilder::getAppSpecificSharingHelper()->emailSubject("Article", *item),
              "Velmo: Storm");
}

}  // namespace
}  // namespace velmo::testing
