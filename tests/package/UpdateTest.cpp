// Downloading, checking and installing a newer package archive.

#include <gtest/gtest.h>

#include <filesystem>

#include "PackageFixture.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "viewer/MWHtmlPackage.h"
#include "viewer/QXNetworkEngine.h"

namespace velmo::testing {
namespace {

// Two files, so that a partial replacement would show in either of them.
const PackageFiles kInstalled{{"index.html", "<p>installed</p>"}, {"js/api.js", "// old"}};
const PackageFiles kNewer{{"index.html", "<p>newer</p>"}, {"js/api.js", "// new"}};

// Every update test starts from a stale installed copy and a stored tag.
class UpdateTest : public PackageTest {
  protected:
    // The copy is 7200 seconds old against the default 3600, so every createPackage here sends a
    // request carrying "older-tag", which never equals an archive's MD5 tag, so the server answers
    // with the archive.
    void SetUp() override {
        PackageTest::SetUp();
        configure();
        install(kInstalled, 7200);
        preferences().setObject(kMostRecentDownloadHashKey, Value("\"older-tag\""));
    }

    void expectInstalledCopyKept() {
        EXPECT_EQ(installedFile("index.html"), "<p>installed</p>");
        EXPECT_EQ(installedFile("js/api.js"), "// old");
        // The origin is checked as well, so pages must still come from the installed directory.
        EXPECT_EQ(MWHtmlPackage::instance()->originPath(), installedPath());
    }
};

TEST_F(UpdateTest, SuccessInstallsTheArchiveAndCleansUp) {
    std::string archive = packageArchive(kNewer);
    server.serve(archive);
    createPackage();

    EXPECT_EQ(server.requests(), 1);
    // The stored tag is sent back as If-None-Match.
    EXPECT_EQ(server.lastIfNoneMatch(), "\"older-tag\"");
    EXPECT_EQ(installedFile("index.html"), "<p>newer</p>");
    EXPECT_EQ(installedFile("js/api.js"), "// new");
    EXPECT_TRUE(installedFile("manifest.json"));
    // On success, the stored tag is the ETag that was served.
    EXPECT_EQ(storedTag(), quotedMD5(archive));
    EXPECT_TRUE(temporaryLeftovers().empty());
    // No ".previous" sibling may remain; that is where the old copy goes aside while the new one
    // moves in.
    EXPECT_FALSE(platform::files::exists(installedPath() + ".previous"));
    EXPECT_EQ(MWHtmlPackage::instance()->startPage(), "file://" + installedPath() + "/index.html");
}

TEST_F(UpdateTest, NotModifiedChangesNothing) {
    std::string archive = packageArchive(kNewer);
    server.serve(archive);
    // The stored tag matches the served ETag, so the server answers 304.
    preferences().setObject(kMostRecentDownloadHashKey, Value(quotedMD5(archive)));
    createPackage();

    EXPECT_EQ(server.requests(), 1);
    expectInstalledCopyKept();
    EXPECT_EQ(storedTag(), quotedMD5(archive));
    EXPECT_TRUE(temporaryLeftovers().empty());
}

TEST_F(UpdateTest, WrongChecksumIsNotUnpackedAndKeepsTheStoredTag) {
    platform::LogCapture log;
    // This tag is not the archive's MD5, so the archive is rejected before unpacking and the
    // stored tag stays "older-tag".
    server.serve(packageArchive(kNewer), "\"0123456789abcdef0123456789abcdef\"");
    createPackage();

    expectInstalledCopyKept();
    EXPECT_EQ(storedTag(), "\"older-tag\"");
    EXPECT_TRUE(log.contains("DynamicMarrowFail: Downloaded archive does not match md5 checksum"));
    EXPECT_TRUE(temporaryLeftovers().empty());
}

TEST_F(UpdateTest, ArchivesThatDoNotValidateKeepTheInstalledCopy) {
    // The cases are: a manifest hashing other contents, one listing a file the archive lacks, a
    // listed path leaving the package, a manifest that is not JSON, and one that is a JSON array
    // instead of an object.
    const std::vector<std::pair<const char*, std::string>> cases{
        {"changed file", packageArchive(kNewer, manifestFor({{"index.html", "<p>other</p>"},
                                                             {"js/api.js", "// new"}}))},
        {"listed file missing", packageArchive(kNewer, manifestFor({{"index.html", "<p>newer</p>"},
                                                                    {"js/api.js", "// new"},
                                                                    {"css/story.css", "body{}"}}))},
        {"listed path climbing out",
         packageArchive(kNewer, R"({"files":{"../../Documents/marrowcap/index.html":"x"}})")},
        {"manifest not JSON", packageArchive(kNewer, "not json")},
        {"manifest not an object", packageArchive(kNewer, "[1,2]")},
    };
    for (const auto& [name, archive] : cases) {
        SCOPED_TRACE(name);
        // Each case from a new start of the application.
        restartApplication();
        configure();
        platform::LogCapture log;
        server.serve(archive);
        createPackage();

        expectInstalledCopyKept();
        EXPECT_TRUE(log.contains("DynamicMarrowFail: Archive contents did not validate"));
        // The tag is stored before unpacking, so the same archive is not
        // fetched again.
        EXPECT_EQ(storedTag(), quotedMD5(archive));
        EXPECT_TRUE(temporaryLeftovers().empty());
    }
}

TEST_F(UpdateTest, ArchiveWithoutManifestDoesNotValidate) {
    platform::LogCapture log;
    // zipBytes is used directly, so no manifest.json is added.
    server.serve(zipBytes({{"index.html", "<p>newer</p>", 0100644, std::nullopt}}));
    createPackage();
    expectInstalledCopyKept();
    EXPECT_TRUE(log.contains("DynamicMarrowFail: Archive contents did not validate"));
}

// A manifest that lists nothing would install a package without its start
// page: the next story would load a missing page.
TEST_F(UpdateTest, ManifestWithoutFilesKeepsTheInstalledCopy) {
    platform::LogCapture log;
    // The manifest is valid JSON but has no "files" key.
    server.serve(packageArchive(kNewer, R"({"version":"2"})"));
    createPackage();
    expectInstalledCopyKept();
    EXPECT_TRUE(log.contains("DynamicMarrowFail: Archive contents did not validate"));
}

TEST_F(UpdateTest, EntryClimbingOutRejectsTheWholeArchive) {
    platform::LogCapture log;
    std::string outside = documentsPath("escaped.html");
    server.serve(zipBytes({{"index.html", "<p>newer</p>", 0100644, std::nullopt},
                           {"../../Documents/escaped.html", "gotcha", 0100644, std::nullopt},
                           {"manifest.json", "{}", 0100644, std::nullopt}}));
    createPackage();

    expectInstalledCopyKept();
    EXPECT_FALSE(platform::files::exists(outside));
    EXPECT_TRUE(log.contains("DynamicMarrowFail: Unable to unzip downloaded archive"));
    EXPECT_TRUE(temporaryLeftovers().empty());
}

TEST_F(UpdateTest, DamagedArchiveIsNotOpened) {
    platform::LogCapture log;
    // These bytes are served with their own MD5 tag, so they pass the checksum and fail only when
    // the archive is opened.
    server.serve("PK\x03\x04 this is no zip archive");
    createPackage();
    expectInstalledCopyKept();
    EXPECT_TRUE(log.contains("DynamicMarrowFail: Unable to open downloaded archive"));
    EXPECT_TRUE(temporaryLeftovers().empty());
}

TEST_F(UpdateTest, ErrorStatusIsAFailure) {
    for (int status : {404, 500}) {
        SCOPED_TRACE(status);
        // Each case from a new start of the application.
        restartApplication();
        configure();
        platform::LogCapture log;
        // No serve call in this test: the status alone decides the answer.
        server.answerStatus(status);
        createPackage();
        expectInstalledCopyKept();
        // An HTTP error leaves the stored tag as it was.
        EXPECT_EQ(storedTag(), "\"older-tag\"");
        EXPECT_TRUE(log.contains("HTTP " + std::to_string(status)));
        EXPECT_TRUE(temporaryLeftovers().empty());
    }
}

TEST_F(UpdateTest, UnreachableServerOnlyLogs) {
    // Only the installed copy and the empty temporary directory are checked here; no particular
    // log line is required.
    RefusingPort refusing;
    configure({{"UpdateUrl", Value(refusing.url("/package.zip"))}});
    createPackage();
    expectInstalledCopyKept();
    EXPECT_TRUE(temporaryLeftovers().empty());
}

TEST_F(UpdateTest, FailedMoveIntoPlacePutsTheOldCopyBack) {
    platform::LogCapture log;
    // The object is made without createPackage, so finalizeUpdate is driven directly.
    auto package = MWHtmlPackage::instance();
    // A source that disappears with the old copy: the old copy goes aside,
    // then the move of the new one fails.
    std::string vanishing = installedPath() + "/js";
    std::string archive = platform().directories().temporary() + "/x.zip";
    platform::files::writeAtomically(archive, "zip");

    // The source lies inside the destination, so moving the old copy aside takes the source with
    // it; the call must return false and restore the copy.
    EXPECT_FALSE(package->finalizeUpdate(installedPath(), vanishing, archive));

    EXPECT_EQ(installedFile("index.html"), "<p>installed</p>");
    EXPECT_EQ(installedFile("js/api.js"), "// old");
    // The downloaded archive is removed even though the update fails.
    EXPECT_FALSE(platform::files::exists(archive));
    EXPECT_FALSE(platform::files::exists(installedPath() + ".previous"));
    EXPECT_TRUE(
        log.contains("DynamicMarrowFail: Unable to move package to final location. Reason:"));
}

TEST_F(UpdateTest, UnsafeConfigurationSkipsTheUpdate) {
    // The cases are: plain http to another host, an ftp URL, a base path containing a slash, and a
    // start page that climbs out of the package or is absolute.
    const std::vector<std::pair<const char*, Dictionary>> cases{
        {"plain http elsewhere", {{"UpdateUrl", Value("http://example.com/package.zip")}}},
        {"other scheme", {{"UpdateUrl", Value("ftp://127.0.0.1/package.zip")}}},
        {"base path with a slash", {{"BasePath", Value("../escape")}}},
        {"start page climbing out", {{"StartPage", Value("../index.html")}}},
        {"absolute start page", {{"StartPage", Value("/etc/passwd")}}},
    };
    for (const auto& [name, changes] : cases) {
        SCOPED_TRACE(name);
        restartApplication();
        platform::LogCapture log;
        // The server is ready before configure, so zero requests show that the configuration alone
        // stopped the update.
        server.serve(packageArchive(kNewer));
        configure(changes);
        createPackage();
        EXPECT_EQ(server.requests(), 0);
        // Some log line is required, but its wording is not pinned.
        EXPECT_FALSE(log.lines().empty());
        expectInstalledCopyKept();
    }
}

TEST_F(UpdateTest, PackageNameThatIsNotOneComponentGivesNoPackage) {
    for (const char* name : {"../marrowcap", "a/b", "..", ""}) {
        SCOPED_TRACE(name);
        restartApplication();
        // An interval of 0 would otherwise force a request, so zero requests and no origin come
        // from the name alone.
        configure({{"PackageName", Value(name)}, {"UpdateInterval", Value(0)}});
        createPackage();
        EXPECT_EQ(server.requests(), 0);
        EXPECT_FALSE(MWHtmlPackage::instance()->originPath());
    }
}

TEST_F(UpdateTest, RedirectToAnUntrustedAddressIsNotFollowed) {
    // This server only answers with a redirect to another host over plain http.
    LocalServer redirecting([](httplib::Server& s) {
        s.Get("/package.zip", [](const httplib::Request&, httplib::Response& res) {
            res.status = 302;
            res.set_header("Location", "http://example.com/package.zip");
        });
    });
    platform::LogCapture log;
    configure({{"UpdateUrl", Value(redirecting.url("/package.zip"))}});
    createPackage();
    expectInstalledCopyKept();
    // The 302 is reported as the response status instead of being followed.
    EXPECT_TRUE(log.contains("HTTP 302"));
}

}  // namespace
}  // namespace velmo::testing
