// The ad configuration: the merge of section, zone and per-section settings,
// the forgiving typed reading, the cache that outlives reconfiguration.

#include <gtest/gtest.h>

#include "ads/AdsFixture.h"
#include "ads/QenvoAdConfigurationManager.h"
#include "platform/PropertyList.h"

namespace velmo::testing {
namespace {

// The fixture builds on AdsTest, whose configureAdvertising installs the section that
// sampleSection() returns.
class AdConfigurationTest : public AdsTest {
  protected:
    // The section-wide defaults, a zone with a per-section entry, and zone
    // entries of every broken shape.
    static Dictionary sampleSection() {
        // Each top-level key is a zone: "list" is complete, "orphan" lacks Defaults, "broken" is
        // not a dictionary, and "badDefaults" has text as its Defaults.
        return Dictionary{
            {"Defaults", Value(Dictionary{{"SiteId", Value(1)}, {"ZoneId", Value(2)}})},
            {"list",
             Value(Dictionary{
                 {"Defaults", Value(Dictionary{{"ZoneId", Value(5)}})},
                 {"politics", Value(Dictionary{{"PortraitSize", Value("300x50")}})},
                 {"world", Value(Dictionary{{"SiteId", Value("1234")}, {"ZoneId", Value(0)}})},
             })},
            {"orphan", Value(Dictionary{{"politics", Value(Dictionary{{"ZoneId", Value(9)}})}})},
            {"broken", Value("not a zone")},
            {"badDefaults", Value(Dictionary{{"Defaults", Value("text")}})},
        };
    }
};

TEST_F(AdConfigurationTest, MergesSectionZoneAndPerSectionSettings) {
    configureAdvertising(sampleSection());
    struct Case {
        std::string zone, section;
        bool record;
        std::int64_t site, zoneId;
        AdSize portrait;
        bool available;
    };
    // Each case gives whether a record exists, whether the pair is available, and the merged site,
    // zone and portrait size. For example, list/politics takes SiteId 1 from the section, ZoneId 5
    // from the zone's Defaults and the size from its per-section entry.
    const std::vector<Case> cases = {
        {"list", "politics", true, 1, 5, {300, 50}, true},
        {"list", "sports", true, 1, 5, {}, true},
        {"list", "", true, 1, 5, {}, true},
        // Values are replaced whole, and numbers may come as text.
        {"list", "world", true, 1234, 0, {}, false},
        // A zone without its own "Defaults" dictionary has no record at all.
        {"orphan", "politics", false, 0, 0, {}, false},
        {"broken", "", false, 0, 0, {}, false},
        {"badDefaults", "", false, 0, 0, {}, false},
        {"missing", "politics", false, 0, 0, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone + "/" + c.section);
        auto config = QenvoAdConfigurationManager::configForZone(c.zone, c.section);
        // A missing record always goes with unavailability. The "world" case shows that a record
        // can still be unavailable, here with ZoneId 0.
        ASSERT_EQ(config != nullptr, c.record);
        EXPECT_EQ(QenvoAdConfigurationManager::hasConfigForZone(c.zone, c.section), c.available);
        if (!config)
            continue;
        EXPECT_EQ(config->siteId(), c.site);
        EXPECT_EQ(config->zoneId(), c.zoneId);
        EXPECT_EQ(config->portraitSize(), c.portrait);
        EXPECT_EQ(config->zoneName(), c.zone);
        EXPECT_EQ(config->adArea(), c.section);
    }
}

// Even without an Advertising section, configForZone returns a record with every field zero, yet
// nothing counts as available.
TEST_F(AdConfigurationTest, WithoutAnAdvertisingSectionNothingIsAvailable) {
    QenvoAdConfigurationManager::configureWithDictionary(
        Dictionary{{"Other", Value(Dictionary{})}});
    auto config = QenvoAdConfigurationManager::configForZone("list", "politics");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->siteId(), 0);
    EXPECT_EQ(config->zoneId(), 0);
    EXPECT_FALSE(QenvoAdConfigurationManager::hasConfigForZone("list", "politics"));
    // There is no global record when the section is absent.
    EXPECT_FALSE(QenvoAdConfigurationManager::globalConfig());
    EXPECT_FALSE(QenvoAdManager::instance().adsAvailable());

    // Nothing was cached: a configuration with ads is seen at once.
    configureAdvertising(sampleSection());
    // Installing a section with ads is seen at once, because the empty lookups above left nothing
    // behind.
    EXPECT_TRUE(QenvoAdConfigurationManager::hasConfigForZone("list", "politics"));
    EXPECT_TRUE(QenvoAdManager::instance().adsAvailableForZone("list", "politics"));
}

// The first lookup of a zone and section pair keeps its merge, so reconfiguring does not change
// it. list/sports, which was not looked up before, sees the new ZoneId 77.
TEST_F(AdConfigurationTest, AMergedPairKeepsItsSettingsAcrossReconfiguration) {
    configureAdvertising(sampleSection());
    ASSERT_EQ(QenvoAdConfigurationManager::configForZone("list", "politics")->zoneId(), 5);

    Dictionary changed = sampleSection();
    changed.set("list", Value(Dictionary{{"Defaults", Value(Dictionary{{"ZoneId", Value(77)}})}}));
    configureAdvertising(changed);

    EXPECT_EQ(QenvoAdConfigurationManager::configForZone("list", "politics")->zoneId(), 5);
    EXPECT_EQ(QenvoAdConfigurationManager::configForZone("list", "politics")->portraitSize(),
              (AdSize{300, 50}));
    EXPECT_EQ(QenvoAdConfigurationManager::configForZone("list", "sports")->zoneId(), 77);
}

// Switches accept numbers or text such as "NO", "  yes" or "t", and the advertiser id takes
// leading digits ("42abc" gives 42). Wrong types fall back to the defaults: AdsEnabled true, the
// others zero or false.
TEST_F(AdConfigurationTest, GlobalSwitchesReadNumbersAndTextWithDefaults) {
    struct Case {
        const char* name;
        Dictionary section;
        bool adsEnabled;
        std::int64_t advertiserId;
        bool useLocation;
    };
    const std::vector<Case> cases = {
        {"absent keys", {}, true, 0, false},
        {"text NO", {{"AdsEnabled", Value("NO")}}, false, 0, false},
        {"text with blanks",
         {{"AdsEnabled", Value("  yes")}, {"UseLocation", Value("t")}},
         true,
         0,
         true},
        {"number 0",
         {{"AdsEnabled", Value(0)}, {"AdvertiserId", Value("42abc")}},
         false,
         42,
         false},
        {"wrong types",
         {{"AdsEnabled", Value(Dictionary{})}, {"AdvertiserId", makeArray({1})}},
         true,
         0,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        configureAdvertising(c.section);
        auto global = QenvoAdConfigurationManager::globalConfig();
        ASSERT_TRUE(global);
        EXPECT_EQ(global->adsEnabled(), c.adsEnabled);
        EXPECT_EQ(global->advertiserId(), c.advertiserId);
        EXPECT_EQ(global->useLocation(), c.useLocation);
        // In every case here, adsAvailable follows AdsEnabled.
        EXPECT_EQ(QenvoAdManager::instance().adsAvailable(), c.adsEnabled);
    }
}

// Exactly one lowercase "x" splits width from height, and an unreadable side counts as zero, so
// "abcx50" gives 0 by 50. An uppercase "X", two x's or none give the empty size.
TEST_F(AdConfigurationTest, SizeStringsNeedExactlyOneLowercaseX) {
    const std::vector<std::pair<std::string, AdSize>> cases = {
        {"300x250", {300, 250}},
        {"x50", {0, 50}},
        {"300x", {300, 0}},
        {"12.5x7", {12.5, 7}},
        {"abcx50", {0, 50}},
        {"300X250", {}},
        {"300x250x2", {}},
        {"", {}},
        {"300", {}},
    };
    for (const auto& [text, size] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(QenvoAdConfigBase::parseSizeString(text), size);
    }

    // This record is built straight from a dictionary, without the manager.
    QenvoAdConfig config(std::make_shared<const Dictionary>(Dictionary{
                             {"PortraitSize", Value(300)},
                             {"LandscapeSize", Value("480x32")},
                         }),
                         "list", "");
    EXPECT_EQ(config.portraitSize(), AdSize{});  // not text: zero
    EXPECT_EQ(config.landscapeSize(), (AdSize{480, 32}));
    // A missing key yields the fallback it is given.
    EXPECT_EQ(config.sizePropertyForKey("Absent", {1, 2}), (AdSize{1, 2}));
}

// Valid property-list XML installs the configuration. Unreadable data returns false and leaves it
// empty, and so does a null dictionary.
TEST_F(AdConfigurationTest, PropertyListDataConfiguresAndUnreadableDataEmpties) {
    std::string xml = plist::toXml(Value(Dictionary{{"Advertising", Value(sampleSection())}}));
    EXPECT_TRUE(QenvoAdConfigurationManager::configureWithData(xml));
    EXPECT_TRUE(QenvoAdConfigurationManager::configForKey("Advertising").isDictionary());

    EXPECT_FALSE(QenvoAdConfigurationManager::configureWithData("not a property list"));
    EXPECT_TRUE(QenvoAdConfigurationManager::configForKey("Advertising").isNull());

    QenvoAdConfigurationManager::configureWithData(xml);
    EXPECT_FALSE(QenvoAdConfigurationManager::configureWithDictionary(nullptr));
    EXPECT_FALSE(QenvoAdConfigurationManager::globalConfig());
}

TEST_F(AdConfigurationTest, ARecordMadeFromNumbersHoldsOnlyThem) {
    auto config = QenvoAdConfig::createAdConfigWithSite(12, 34);
    EXPECT_EQ(config->siteId(), 12);
    EXPECT_EQ(config->zoneId(), 34);
    // Only SiteId and ZoneId are stored, hence two keys.
    EXPECT_EQ(config->configDictionary().size(), 2u);
}

// The group code is the text after the last "." in upper case. An identifier with no dot is used
// whole, and a trailing dot gives an empty code.
TEST_F(AdConfigurationTest, GroupCodeIsTheLastPartOfTheIdentifierUpperCased) {
    struct Case {
        const char* identifier;
        const char* groupCode;
    };
    const Case cases[] = {
        {"com.example.velmo", "VELMO"},
        {"velmo-news2", "VELMO-NEWS2"},
        {"com.example.", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        // Each case rewrites the fixture's bundle identifier before asking, so the group code is
        // worked out afresh from it.
        platform().bundle().setInfoValue("CFBundleIdentifier", Value(c.identifier));
        EXPECT_EQ(QenvoAdManager::instance().groupCode(), c.groupCode) << c.identifier;
    }
}

}  // namespace
}  // namespace velmo::testing
