// Whether the package asks for an update at creation, and which copy pages
// are served from.

#include <gtest/gtest.h>

#include "PackageFixture.h"
#include "viewer/MWHtmlPackage.h"

namespace velmo::testing {
namespace {

// One table row: the configured interval, the installed copy's age in seconds, and what creation
// should lead to.
struct FreshnessCase {
    const char* name;
    Value interval;                      // null: no "UpdateInterval"
    std::optional<double> installedAge;  // none: no installed copy
    // Whether creating the package sends exactly one request, and whether pages then come from the
    // installed copy rather than from the bundle.
    bool expectRequest;
    bool expectInstalledOrigin;
};

class FreshnessTest : public PackageTest, public ::testing::WithParamInterface<FreshnessCase> {};

TEST_P(FreshnessTest, DecidesAtCreation) {
    const FreshnessCase& c = GetParam();
    // The archive is served under a fixed tag that the package has not stored, so any request gets
    // the full archive instead of a 304.
    server.serve(packageArchive({{"index.html", "<p>new</p>"}}), "\"not-this-one\"");
    // A null interval removes the key, because configure deletes keys whose value is null.
    configure({{"UpdateInterval", c.interval}});
    if (c.installedAge)
        install({{"index.html", "<p>installed</p>"}}, *c.installedAge);

    // For example, a copy 7200 seconds old with an interval of 3600 is stale and one request goes
    // out, while a copy 600 seconds old is fresh and none does.
    createPackage();

    EXPECT_EQ(server.requests(), c.expectRequest ? 1 : 0);
    auto package = MWHtmlPackage::instance();
    ASSERT_TRUE(package->originPath());
    // The table expects the bundle as origin both when there is no installed copy (even though a
    // request goes out) and when the interval is missing or is text, even though a copy is
    // installed.
    if (c.expectInstalledOrigin)
        EXPECT_EQ(*package->originPath(), installedPath());
    else
        EXPECT_EQ(*package->originPath(), platform().bundle().directory() + "/marrowcap");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FreshnessTest,
    ::testing::Values(FreshnessCase{"CopyTenMinutesOldIsFresh", Value(3600), 600.0, false, true},
                      FreshnessCase{"CopyTwoHoursOldIsStale", Value(3600), 7200.0, true, true},
                      FreshnessCase{"IntervalZeroAlwaysUpdates", Value(0), 1.0, true, true},
                      FreshnessCase{"NegativeIntervalAlwaysUpdates", Value(-5), 1.0, true, true},
                      FreshnessCase{"NoIntervalNeverUpdates", Value(), 7200.0, false, false},
                      FreshnessCase{"IntervalAsTextCountsAsAbsent", Value("3600"), 7200.0, false,
                                    false},
                      FreshnessCase{"NoInstalledCopyServesTheShippedOne", Value(3600), std::nullopt,
                                    true, false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Without an interval nothing is fetched, and the start page is a file URL into the bundle's
// marrowcap directory; instance() alone gives the page here, without createPackage.
TEST_F(PackageTest, ShippedStartPageIsAFileUrlIntoTheBundle) {
    configure({{"UpdateInterval", Value()}});
    auto page = MWHtmlPackage::instance()->startPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(*page, "file://" + platform().bundle().directory() + "/marrowcap/index.html");
}

// An interval of 0 would otherwise force a request, so zero requests show that a missing UpdateUrl
// is enough to stop the update.
TEST_F(PackageTest, WithoutUpdateUrlNothingIsRequested) {
    configure({{"UpdateUrl", Value()}, {"UpdateInterval", Value(0)}});
    createPackage();
    EXPECT_EQ(server.requests(), 0);
    EXPECT_FALSE(MWHtmlPackage::instance()->isDownloading());
}

// configure is never called, so the configuration has no package section at all.
TEST_F(PackageTest, MissingSectionGivesNoPackage) {
    auto package = MWHtmlPackage::instance();
    EXPECT_FALSE(package->originPath());
    EXPECT_FALSE(package->startPage());
    EXPECT_EQ(server.requests(), 0);
}

}  // namespace
}  // namespace velmo::testing
