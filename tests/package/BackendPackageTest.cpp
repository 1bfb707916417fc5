// The sample backend's package address, fetched by the package manager:
// the newer package installs, and each switch fails the way it should.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "PackageFixture.h"
#include "platform/Files.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "support/SampleBackend.h"
#include "viewer/MWHtmlPackage.h"

namespace velmo::testing {
namespace {

// The backend's package address.
std::string packageUrl(const SampleBackend& backend) {
    // Every test in this file points the package manager at this one path of the sample backend,
    // and the flags given to the backend decide what it sends back.
    return backend.url("/package/marrowcap.zip");
}

class BackendPackageTest : public PackageTest {
  protected:
    // A stale installed copy, then the package made as at a process start.
    void updateFrom(const SampleBackend& backend) {
        // Each call starts a new application, so createPackage makes a new package object that
        // decides afresh; both tests call this more than once and rely on that.
        restartApplication();
        configure({{"UpdateUrl", Value(packageUrl(backend))}});
        // The installed copy is two hours old, against the fixture's default interval of 3600
        // seconds, so it is stale and the update is requested.
        install({{"index.html", "<p>installed</p>"}}, 7200);
        createPackage();
    }
};

TEST_F(BackendPackageTest, NewerPackageInstallsThenIsNotModified) {
    SampleBackend backend({"--package-version", "7"});
    ASSERT_TRUE(backend.running());
    updateFrom(backend);

    auto version = platform::files::read(installedPath() + "/version.json");
    ASSERT_TRUE(version);
    EXPECT_EQ(json::parse(*version).value()["version"], Value("7"));
    // The installed start page must equal the marrowcap/index.html shipped in the bundle, byte for
    // byte.
    EXPECT_EQ(installedFile("index.html"),
              platform::files::read(std::string(VELMO_BUNDLE_DIR) + "/marrowcap/index.html"));
    auto tag = storedTag();
    ASSERT_TRUE(tag);

    // The next start sends the tag back and gets 304: nothing changes.
    platform::files::remove(installedPath() + "/version.json");
    // The capture starts after the first round, so the closing loop sees only the second update's
    // lines.
    platform::LogCapture log;
    updateFrom(backend);
    EXPECT_FALSE(platform::files::exists(installedPath() + "/version.json"));
    EXPECT_EQ(installedFile("index.html"), "<p>installed</p>");
    // A 304 stores no new tag, so the tag kept from the first round stays.
    EXPECT_EQ(storedTag(), tag);
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find("DynamicMarrowFail"), std::string::npos) << line;
}

// Each flag makes the backend send one kind of faulty package; the expected log line shows which
// check turned it down.
TEST_F(BackendPackageTest, EachSwitchFailsTheUpdate) {
    const std::vector<std::pair<const char*, const char*>> cases{
        {"--package-wrong-etag",
         "DynamicMarrowFail: Downloaded archive does not match md5 checksum"},
        {"--package-manifest-mismatch", "DynamicMarrowFail: Archive contents did not validate"},
        {"--package-corrupt", "DynamicMarrowFail: Unable to open downloaded archive"},
        {"--package-climb", "DynamicMarrowFail: Unable to unzip downloaded archive"},
        {"--package-empty-manifest",
         "DynamicMarrowFail: Archive contents did not validate: the manifest lists no files"},
        {"--package-no-start-page",
         "DynamicMarrowFail: Archive contents did not validate: the "
         "manifest does not list the start page \"index.html\""},
    };
    // Each case gets its own backend and a new start, and must leave the old start page in place,
    // no version.json, and an empty temporary directory.
    for (const auto& [flag, message] : cases) {
        SCOPED_TRACE(flag);
        SampleBackend backend({flag, "1"});
        ASSERT_TRUE(backend.running());
        platform::LogCapture log;
        updateFrom(backend);
        EXPECT_TRUE(log.contains(message));
        EXPECT_EQ(installedFile("index.html"), "<p>installed</p>");
        EXPECT_FALSE(platform::files::exists(installedPath() + "/version.json"));
        EXPECT_TRUE(temporaryLeftovers().empty());
    }
}

}  // namespace
}  // namespace velmo::testing
