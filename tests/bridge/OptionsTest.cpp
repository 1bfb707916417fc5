// The feature table pages and landing pages learn, and how it reaches them.

#include <gtest/gtest.h>

#include "bridge/QXBManager.h"
#include "support/HeadlessTest.h"

namespace velmo::testing {
namespace {

// Holds the options in the same order as the keys test expects, joined with '&'; the landing-page
// cases add it after a '?' or a '&'.
const char* const kOptionsQuery =
    "adlib=4.0&one_touch_social=1.2&photo_upload=1.2&app_blast=1.0&microsite=1.0&base_api=1.0";

// On the default headless device, which has no pass library, the table holds exactly these six
// keys in this order. Values come back as strings such as "4.0".
TEST_F(HeadlessTest, OptionsNameEveryFeatureWithoutPassesHere) {
    EXPECT_EQ(QXBManager::qxbOptions().keys(),
              (std::vector<std::string>{"adlib", "one_touch_social", "photo_upload", "app_blast",
                                        "microsite", "base_api"}));
    EXPECT_EQ(QXBManager::qxbOptions().get("adlib"), Value("4.0"));
}

class PassLibraryTest : public HeadlessTest {
    // The device's pass library is switched on before the platform starts, and with it the table
    // gains a passbook entry at version 1.0.
    void adjustOptions(platform::HeadlessOptions& options) override {
        options.device.passLibraryAvailable = true;
    }
};

TEST_F(PassLibraryTest, PassbookAppearsWithAPassLibrary) {
    EXPECT_EQ(QXBManager::qxbOptions().get("passbook"), Value("1.0"));
}

// Each option becomes one meta tag named 'qxb:' plus its key, in table order, between a begin
// comment and an end comment, with every line ending in a newline.
TEST_F(HeadlessTest, InjectedHtmlIsTheOptionsAsMetaTags) {
    EXPECT_EQ(QXBManager::injectedHTML(),
              "<!-- Qenvo Qxb Api Begin -->\n"
              "<meta name=\"qxb:adlib\" content=\"4.0\"/>\n"
              "<meta name=\"qxb:one_touch_social\" content=\"1.2\"/>\n"
              "<meta name=\"qxb:photo_upload\" content=\"1.2\"/>\n"
              "<meta name=\"qxb:app_blast\" content=\"1.0\"/>\n"
              "<meta name=\"qxb:microsite\" content=\"1.0\"/>\n"
              "<meta name=\"qxb:base_api\" content=\"1.0\"/>\n"
              "<!-- Qenvo Qxb Api End -->\n");
}

// Any scheme becomes http. With no query, the options follow a '?' and sit before a fragment. With
// a query, they follow a '&' at the very end, after any fragment, as the last case shows.
TEST_F(HeadlessTest, LandingPageUrlGetsHttpAndTheOptions) {
    struct Case {
        const char* url;
        std::string expected;
    };
    const std::string q = kOptionsQuery;
    const Case cases[] = {
        {"zzbrandblast://brand.example/page", "http://brand.example/page?" + q},
        // Only the leading scheme changes, not the same letters further on.
        {"zz://pizza.example/menu?zz=1", "http://pizza.example/menu?zz=1&" + q},
        {"zzbrandblast://zzbrandblast.example/a", "http://zzbrandblast.example/a?" + q},
        {"https://site.example/p#section", "http://site.example/p?" + q + "#section"},
        {"zzext://site.example/p?x=1#a#b", "http://site.example/p?x=1#a#b&" + q},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QXBManager::convertQXBUrl(c.url), c.expected) << c.url;
}

}  // namespace
}  // namespace velmo::testing
