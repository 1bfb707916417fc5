// The downloaded archive's digest and unpacking run on the package's worker
// thread: the main loop goes on meanwhile, and a package that goes while the
// worker is busy leaves nothing behind.

#include <gtest/gtest.h>

#include <mutex>

#include "PackageFixture.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "viewer/MWHtmlPackage.h"
#include "viewer/QXNetworkEngine.h"

namespace velmo::testing {
namespace {

const PackageFiles kWorkerInstalled{{"index.html", "<p>installed</p>"}};
const PackageFiles kWorkerNewer{{"index.html", "<p>newer</p>"}, {"js/api.js", "// new"}};

class WorkerTest : public PackageTest {
  protected:
    void SetUp() override {
        PackageTest::SetUp();
        configure();
        install(kWorkerInstalled, 7200);
    }
};

TEST_F(WorkerTest, UnpackingRunsOffTheMainThread) {
    // An archive that fails to unpack says so from the thread that unpacked it.
    std::mutex lock;
    std::vector<bool> unzipLinesOnMain;
    platform::LogSink previous = platform::setLogSink([&](std::string_view line) {
        if (line.find("Unable to unzip downloaded archive") != std::string_view::npos) {
            std::lock_guard guard(lock);
            unzipLinesOnMain.push_back(platform::mainLoop().isMainThread());
        }
    });
    server.serve(zipBytes({{"../escaped.html", "gotcha", 0100644, std::nullopt},
                           {"manifest.json", "{}", 0100644, std::nullopt}}));
    createPackage();
    platform::setLogSink(std::move(previous));

    EXPECT_EQ(unzipLinesOnMain, std::vector<bool>{false});
    EXPECT_EQ(installedFile("index.html"), "<p>installed</p>");
    EXPECT_TRUE(temporaryLeftovers().empty());
}

TEST_F(WorkerTest, APackageThatGoesWhileTheArchiveIsUnpackedLeavesNothingBehind) {
    std::string archive = packageArchive(kWorkerNewer);
    server.serve(archive);
    auto package = MWHtmlPackage::instance();
    // The tag is stored on the main loop once the digest matched; unpacking
    // is then under way on the worker. Turned one task at a time, the loop
    // stops right there.
    while (storedTag() != quotedMD5(archive) && loop().runOnce()) {
    }
    ASSERT_EQ(storedTag(), quotedMD5(archive));
    EXPECT_TRUE(package->isDownloading());

    package.reset();
    // The shared object goes too, as at a new start of the application.
    restartApplication();
    configure();
    runUntilIdle();

    // Nothing was installed from a package that is gone, and nothing is left.
    EXPECT_EQ(installedFile("index.html"), "<p>installed</p>");
    EXPECT_FALSE(installedFile("js/api.js"));
    EXPECT_TRUE(temporaryLeftovers().empty());

    // The next package object installs the archive (the stored tag matches
    // the archive, so the server answers 304 unless it changes).
    std::string changed = packageArchive({{"index.html", "<p>changed</p>"}});
    server.serve(changed);
    createPackage();
    EXPECT_EQ(installedFile("index.html"), "<p>changed</p>");
    EXPECT_TRUE(temporaryLeftovers().empty());
}

}  // namespace
}  // namespace velmo::testing
