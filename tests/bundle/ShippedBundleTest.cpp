// The bundle as the build lays it out: Info.plist and the configuration
// database "Velmo.db" that start-up copies, configures from and imports.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "bundle/ConfigDatabaseChecks.h"
#include "platform/Bundle.h"
#include "platform/PropertyList.h"

namespace velmo::testing {
namespace {

// The bundle folder comes from the build as a compile-time definition.
const std::string kBundleDir = VELMO_BUNDLE_DIR;
// Every address in the shipped data must start with this origin followed by a slash.
const std::string kBackend = "http://127.0.0.1:8780";

const ReadOnlyDatabase& shippedDatabase() {
    // A function-local static opens the database once, on first use, and every test in the process
    // shares that connection.
    static const ReadOnlyDatabase db(kBundleDir + "/Velmo.db");
    return db;
}

// Every section some part of the reader looks up in the configuration store.
const std::vector<std::string> kSections = {
    "AboutPartner",     "AboutQenvo",     "Advertising",       "AppAlert",
    "CloudSearch",      "ColorMapping",   "ConfigDatabase",    "ContentItemViewer",
    "ContentStreaming", "Email",          "EmailToMe",         "Facebook",
    "Instapaper",       "Links",          "ListAdPlacement",   "MarrowcapHtmlPackage",
    "Metrics",          "Pocket",         "PushNotifications", "QXGallery",
    "Reachability",     "Review",         "SendFeedback",      "Settings",
    "Sharing",          "SharingPopover", "TextMessage",       "Twitter",
    "UploadService",    "WeatherAPI",     "WeatherIconsLarge", "WeatherIconsSmall",
    "ZoomList"};

std::optional<Value> settingsRow(const std::string& name) {
    // Returns nullopt when the row is missing; otherwise it returns the row's bytes parsed as a
    // property list.
    const auto bytes = shippedDatabase().blob(name);
    if (!bytes)
        return std::nullopt;
    return plist::parse(std::string_view(*bytes));
}

// Calls `visit` with the path and value of every string in the value.
void forEachString(const Value& value, const std::string& path,
                   const std::function<void(const std::string&, const std::string&)>& visit) {
    // Paths join dictionary keys and array indexes with slashes, e.g.
    // "/Advertising/list/Defaults/ZoneId"; values of other kinds are skipped.
    if (const auto* s = value.string())
        visit(path, *s);
    if (const auto* d = value.dictionary())
        for (const auto& [key, child] : *d)
            forEachString(child, path + "/" + key, visit);
    if (const auto* a = value.array())
        for (std::size_t i = 0; i < a->size(); ++i)
            forEachString((*a)[i], path + "/" + std::to_string(i), visit);
}

TEST(ShippedBundle, InfoPlistNamesTheConfigurationDatabase) {
    platform::Bundle bundle(kBundleDir);
    // The resource lookup below relies on CFBundleName, so it must be exactly "Velmo".
    EXPECT_EQ(bundle.infoString("CFBundleName"), "Velmo");
    EXPECT_FALSE(bundle.infoString("CFBundleVersion").empty());
    EXPECT_FALSE(bundle.infoString("CFBundleIdentifier").empty());
    EXPECT_FALSE(bundle.infoString("CFBundleDisplayName").empty());
    // Start-up copies the resource named after the bundle, of type "db".
    EXPECT_TRUE(bundle.pathForResource(bundle.infoString("CFBundleName"), "db").has_value());
    // The sources stay out of the bundle.
    EXPECT_FALSE(std::filesystem::exists(kBundleDir + "/config"));
    // Build files must not be copied into the bundle either.
    EXPECT_FALSE(std::filesystem::exists(kBundleDir + "/CMakeLists.txt"));
}

TEST(ShippedDatabase, HasTheContentDatabaseSchema) {
    // ASSERT stops the test here, so the schema checks never run against a closed connection.
    ASSERT_TRUE(shippedDatabase().isOpen());
    expectSchema(shippedDatabase());
}

TEST(ShippedDatabase, FormsOneTreeWithKeyedSections) {
    expectTree(shippedDatabase());
}

TEST(ShippedDatabase, DetailsShareTheirItemsIds) {
    expectDetailsShareIds(shippedDatabase());
}

TEST(ShippedDatabase, TagsFollowCategoryFeedKind) {
    expectTagScheme(shippedDatabase());
}

TEST(ShippedDatabase, VideosAndTweetsCarryTheirData) {
    expectKindData(shippedDatabase());
}

TEST(ShippedDatabase, BothSettingsRowsHoldEverySection) {
    std::set<std::string> phoneSections;
    for (const char* row : {"settings", "settings_ipad"}) {
        SCOPED_TRACE(row);
        const auto settings = settingsRow(row);
        // A missing row or a value that is not a dictionary ends the test, since the lookups below
        // would have nothing to read.
        ASSERT_TRUE(settings && settings->isDictionary()) << "not a property list dictionary";
        const Dictionary& d = *settings->dictionary();
        for (const auto& section : kSections)
            EXPECT_TRUE(d.contains(section)) << section;
        const auto names = d.keys();
        const std::set<std::string> keys(names.begin(), names.end());
        // The first row's section names become the reference, and the second row must have exactly
        // the same set, extra sections included.
        if (phoneSections.empty())
            phoneSections = keys;
        else
            EXPECT_EQ(keys, phoneSections) << "phone and tablet differ in their sections";
    }
}

TEST(ShippedDatabase, EveryAddressIsOnTheSampleBackend) {
    // The sample backend serves these paths; docs/bundle.md lists them.
    const std::vector<std::tuple<std::string, std::string, std::string>> pinned = {
        {"ConfigDatabase", "DatabaseURL", "/config/Velmo.db.gz"},
        {"ConfigDatabase", "DatabaseURLNonCDN", "/config/Velmo.db"},
        {"ContentStreaming", "ServiceURL", "/stream"},
        {"CloudSearch", "Endpoint", "/search"},
        {"MarrowcapHtmlPackage", "UpdateUrl", "/package/marrowcap.zip"},
        {"Advertising", "AdServerUrl", "/ads"},
        {"PushNotifications", "DirectUrbanAirshipUrl", "/push"},
        {"Metrics", "MetricsHTML", "/metrics/index.html"},
        {"UploadService", "UploadURL", "/upload"},
        {"QXGallery", "GalleryURL", "/gallery/index.html"},
    };
    for (const char* row : {"settings", "settings_ipad"}) {
        SCOPED_TRACE(row);
        const auto settings = settingsRow(row);
        ASSERT_TRUE(settings);
        // Each pinned setting must equal the backend origin plus its path exactly.
        for (const auto& [section, key, path] : pinned)
            EXPECT_EQ((*settings)[section][key].stringValue(), kBackend + path)
                << section << "/" << key;
        // Any other string that starts with http: or https: anywhere in the tree must point at the
        // same backend.
        forEachString(*settings, "", [](const std::string& where, const std::string& text) {
            if (text.starts_with("http:") || text.starts_with("https:")) {
                EXPECT_TRUE(text.starts_with(kBackend + "/")) << where << " = " << text;
            }
        });
    }
    for (const auto& row : shippedDatabase().rows(
             "SELECT c.id, c.icon_url, d.source_url, d.image_url FROM content_items c LEFT JOIN "
             "content_item_details d ON d.id = c.detail_fk"))
        for (std::size_t i = 1; i < row.size(); ++i)
            if (row[i] != "<null>") {
                EXPECT_TRUE(row[i].starts_with(kBackend + "/")) << row[0] << ": " << row[i];
            }
}

TEST(ShippedDatabase, SettingsNameThingsThatExist) {
    const auto& db = shippedDatabase();
    for (const char* row : {"settings", "settings_ipad"}) {
        SCOPED_TRACE(row);
        const auto settings = settingsRow(row);
        ASSERT_TRUE(settings);
        const Value& s = *settings;

        // About pages show the item of their key; a missing key is a fatal
        // configuration error on the settings screen.
        for (const char* about : {"AboutPartner", "AboutQenvo"}) {
            // The key is pasted into the query, and it must name exactly one item that has a
            // detail.
            const std::string key = s[about]["ContentItemKey"].stringValue();
            ASSERT_FALSE(key.empty()) << about;
            EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM content_items WHERE app_unique_key = '" +
                                key + "' AND detail_fk IS NOT NULL"),
                      "1")
                << about;
        }

        // Lists look formatters up by name and theme.
        const Value& formatters = s["ZoomList"]["ZoomListFormatters"];
        for (const char* base :
             {"VelmoArticleCellFormatter", "VelmoTwitterCellFormatter", "VelmoSearchListFormatter"})
            for (const char* theme : {"Dark", "Light"}) {
                // Builds names such as "VelmoArticleCellFormatter-Dark".
                const std::string name = std::string(base) + "-" + theme;
                EXPECT_FALSE(formatters[name]["FormatterType"].stringValue().empty()) << name;
            }
        for (const char* key : {"DefaultFormatter", "DefaultFeaturedFormatter"})
            EXPECT_TRUE(formatters[s["ZoomList"][key].stringValue()].isDictionary()) << key;

        // An ad zone without "Defaults" yields no ad configuration at all.
        std::set<std::string> zones;
        // The top-level "Defaults" entry and entries that are not dictionaries are skipped; every
        // other zone needs a Defaults dictionary with a positive ZoneId.
        for (const auto& [name, zone] : *s["Advertising"].dictionary())
            if (zone.isDictionary() && name != "Defaults") {
                zones.insert(name);
                EXPECT_TRUE(zone["Defaults"].isDictionary()) << "zone " << name;
                EXPECT_GT(zone["Defaults"]["ZoneId"].intValue(), 0) << "zone " << name;
            }
        // Both rows need these three zones, and the tablet row also needs the premium and sidecar
        // zones.
        for (const char* zone : {"loading", "list", "article_standard"})
            EXPECT_TRUE(zones.count(zone)) << zone;
        if (std::string(row) == "settings_ipad") {
            for (const char* zone : {"article_premium", "sidecar"})
                EXPECT_TRUE(zones.count(zone)) << zone;
        }

        EXPECT_TRUE(s["ListAdPlacement"]["Default"].isDictionary());
        for (const char* lookup : {"location", "currentConditions", "forecast"}) {
            const std::string url = s["WeatherAPI"][lookup].stringValue();
            // Both placeholders must appear in every weather address.
            EXPECT_NE(url.find("%%LAT%%"), std::string::npos) << lookup;
            EXPECT_NE(url.find("%%LONG%%"), std::string::npos) << lookup;
        }
        // A non-empty property id stops metrics altogether.
        EXPECT_EQ(s["Metrics"]["GAWebPropertyId"].stringValue(), "");
        // The package name becomes a directory name.
        const std::string package = s["MarrowcapHtmlPackage"]["PackageName"].stringValue();
        // Rejects an empty name, any slash, "." and "..".
        EXPECT_TRUE(!package.empty() && package.find('/') == std::string::npos && package != "." &&
                    package != "..");
        // The sync period must be a positive number.
        EXPECT_GT(s["ConfigDatabase"]["SyncPeriod"].intValue(), 0);
    }
}

TEST(ShippedDatabase, EveryMenuFeedHasContent) {
    const auto& db = shippedDatabase();
    auto count = [&](const std::string& category, const std::string& feed,
                     const std::string& kind) {
        // Each value is wrapped in bars, so "|sports|" matches only a whole segment, and the three
        // tags may appear in any order. Example: count("topics", "politics", "videos") matches
        // "|topics|politics|videos|".
        return std::stoi(db.scalar("SELECT COUNT(*) FROM content_items WHERE tags LIKE '%|" +
                                   category + "|%' AND tags LIKE '%|" + feed +
                                   "|%' AND tags LIKE '%|" + kind + "|%'")
                             .value_or("0"));
    };
    // The radial menu's eleven topics; each topic list also shows a bar of
    // the feed's videos.
    for (const char* feed : {"topstories", "usnews", "weather", "worldnews", "travel", "politics",
                             "health", "business", "techscience", "entertainment", "sports"}) {
        EXPECT_GT(count("topics", feed, "articles"), 0) << feed;
        EXPECT_GT(count("topics", feed, "videos"), 0) << feed;
        EXPECT_GT(count("topics", feed, "twitter"), 0) << feed;
    }
    // The top-stories bar.
    EXPECT_GT(count("topics", "mostpopular", "articles"), 0);

    // Seven shows, each a keyed group with a header over a feed of videos and tweets.
    const auto shows = db.rows(
        "SELECT f.app_unique_key, g.extra_data FROM content_items f JOIN content_items g ON "
        "f.parent_fk = g.id "
        "JOIN content_items s ON g.parent_fk = s.id WHERE s.app_unique_key = 'shows' AND "
        "f.component_name = 'list'");
    EXPECT_EQ(shows.size(), 7u);
    for (const auto& show : shows) {
        EXPECT_GT(count("shows", show[0], "videos"), 0) << show[0];
        EXPECT_GT(count("shows", show[0], "twitter"), 0) << show[0];
        // The group's extra_data must contain a header_title key, found by a plain text search.
        EXPECT_NE(show[1].find("\"header_title\""), std::string::npos) << show[0];
    }

    // The breaking-news template must exist exactly once and have a detail.
    EXPECT_EQ(
        db.scalar(
            "SELECT COUNT(*) FROM content_items WHERE app_unique_key = 'breakingnewstemplate' "
            "AND detail_fk IS NOT NULL"),
        "1");
}

TEST(ShippedDatabase, NewestStoriesHaveTheHighestIds) {
    // Lists order feeds "id desc" and stream by id, so ids must follow
    // publication time.
    const auto& db = shippedDatabase();
    // Counts pairs of tagged items where the lower id has the later pub_date; any such pair fails.
    EXPECT_EQ(
        db.scalar("SELECT COUNT(*) FROM content_items a JOIN content_items b ON a.id < b.id "
                  "WHERE a.tags IS NOT NULL AND b.tags IS NOT NULL AND a.pub_date > b.pub_date"),
        "0");
    // No digest may be shared by two items.
    EXPECT_EQ(
        db.scalar("SELECT COUNT(*) FROM (SELECT digest FROM content_items WHERE digest IS NOT NULL "
                  "GROUP BY digest HAVING COUNT(*) > 1)"),
        "0");
}

}  // namespace
}  // namespace velmo::testing
