// When the shipped configuration database replaces the working copy.

#include <gtest/gtest.h>

#include "Classes/QenvoAppDelegateBase.h"
#include "platform/Files.h"
#include "startup/StartupFixture.h"

namespace velmo::testing {
namespace {

// Makes the protected copy method public through a using-declaration, so the test can call it
// directly.
class CopyProbe : public QenvoAppDelegateBase {
  public:
    using QenvoAppDelegateBase::copyDataBaseToDocumentsDirectory;
};

// The working copy is absent, stamped now (later than the shipped copy, which is stamped an hour
// earlier) or stamped at time 0.
enum class Working { Missing, NewerThanShipped, StampedZero };
enum class Expect { Kept, Replaced, Absent };

struct CopyCase {
    const char* name;
    Working working;
    const char* storedVersion;  // nullptr: never stored
    bool clobber;
    bool shipped;
    Expect expect;
    const char* versionAfter;  // nullptr: still not stored
};

class CopyShippedDatabaseTest : public StartupTest,
                                public ::testing::WithParamInterface<CopyCase> {};

// Returns "" when the file cannot be read as settings.
std::string marker(const std::string& path) {
    std::optional<Value> settings = readSettings(path);
    return settings ? (*settings)["Marker"].stringValue() : "";
}

TEST_P(CopyShippedDatabaseTest, FollowsTheDecisionTable) {
    const CopyCase& c = GetParam();
    const double now = loop().now();
    Dictionary shipped = shippedSettings();
    shipped.set("Marker", Value("shipped"));
    writeShipped(shipped);
    // The shipped copy is an hour older than now, so a working copy stamped now counts as newer.
    platform::files::setModificationDate(shippedPath(), now - 3600);
    if (!c.shipped)
        platform::files::remove(shippedPath());

    if (c.working != Working::Missing) {
        writeConfigDatabase(workingPath(), Dictionary{{"Marker", Value("working")}}, 1);
        platform::files::setModificationDate(workingPath(),
                                             c.working == Working::StampedZero ? 0 : now);
    }
    if (c.storedVersion)
        preferences().setObject("_ApplicationVersion", Value(c.storedVersion));

    // The decision table below: a missing working copy, a different stored version, a time-0 stamp
    // or clobber give a copy; without a shipped file the working copy stays, or stays absent with
    // no version stored; cases that copy expect "2.0" stored afterwards.
    auto probe = std::make_shared<CopyProbe>();
    probe->copyDataBaseToDocumentsDirectory("Velmo", c.clobber, true);

    switch (c.expect) {
        case Expect::Kept:
            EXPECT_EQ(marker(workingPath()), "working");
            EXPECT_EQ(platform::files::modificationDate(workingPath()),
                      c.working == Working::StampedZero ? 0 : now);
            break;
        case Expect::Replaced:
            EXPECT_EQ(fileBytes(workingPath()), fileBytes(shippedPath()));
            // Time 0 makes the copy stale, so the start downloads a newer one.
            EXPECT_EQ(platform::files::modificationDate(workingPath()), 0.0);
            break;
        case Expect::Absent:
            EXPECT_FALSE(platform::files::exists(workingPath()));
            break;
    }
    if (c.versionAfter) {
        EXPECT_EQ(preferences().stringForKey("_ApplicationVersion"), c.versionAfter);
    } else {
        EXPECT_FALSE(preferences().hasStoredValue("_ApplicationVersion"));
    }
    // Nothing is left behind beside the working copy.
    EXPECT_FALSE(platform::files::exists(workingPath() + ".copying"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CopyShippedDatabaseTest,
    ::testing::Values(
        CopyCase{"FirstInstall", Working::Missing, nullptr, false, true, Expect::Replaced, "2.0"},
        CopyCase{"Upgrade", Working::NewerThanShipped, "1.0", false, true, Expect::Replaced, "2.0"},
        CopyCase{"NewerWorkingCopyKept", Working::NewerThanShipped, "2.0", false, true,
                 Expect::Kept, "2.0"},
        CopyCase{"TimeZeroCopyRecopied", Working::StampedZero, "2.0", false, true, Expect::Replaced,
                 "2.0"},
        CopyCase{"ClobberReplacesAFreshCopy", Working::NewerThanShipped, "2.0", true, true,
                 Expect::Replaced, "2.0"},
        // Without a shipped copy the working one is all there is: it stays.
        CopyCase{"NoShippedCopyKeepsWorking", Working::NewerThanShipped, "1.0", false, false,
                 Expect::Kept, "1.0"},
        CopyCase{"NothingToCopy", Working::Missing, nullptr, false, false, Expect::Absent,
                 nullptr}),
    [](const ::testing::TestParamInfo<CopyCase>& testCase) {
        // Each instantiated test is named after its case, for example "FirstInstall".
        return std::string(testCase.param.name);
    });

}  // namespace
}  // namespace velmo::testing
