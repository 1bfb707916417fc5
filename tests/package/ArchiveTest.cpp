// Unpacking package archives: what is written, and which archives are
// refused whole.

#include <gtest/gtest.h>

#include <filesystem>

#include "PackageFixture.h"
#include "platform/Files.h"
#include "support/TempDir.h"
#include "viewer/PackageArchive.h"
#include "viewer/PackageManifest.h"

namespace velmo::testing {
namespace {

namespace fs = std::filesystem;

// A regular file with mode 0644 and no password; the upper bits (0100000) mark the entry type.
ZipEntry file(std::string name, std::string bytes) {
    return {std::move(name), std::move(bytes), 0100644, std::nullopt};
}

class ArchiveTest : public ::testing::Test {
  protected:
    // Unpacks the entries into a fresh directory inside the scratch folder.
    std::optional<std::string> unpack(const std::vector<ZipEntry>& entries,
                                      const PackageExtractionLimits& limits = {}) {
        // Each call writes its own archive and empties the target, so files from one case never
        // count for the next.
        std::string archive = scratch.file("package.zip");
        EXPECT_TRUE(writeZipArchive(archive, entries));
        platform::files::remove(target());
        platform::files::createDirectories(target());
        auto opened = PackageArchive::open(archive);
        // A failure to open also counts as a refusal, and it carries the message below.
        if (!opened)
            return std::string("not opened");
        // Gives nullopt on success and a message otherwise.
        return opened->extractTo(target(), limits);
    }
    std::string target() const { return scratch.file("target"); }

    TempDir scratch{"velmo-archive"};
};

TEST_F(ArchiveTest, UnpacksFilesAndDirectories) {
    // The "img/" entry, with mode 040755 and a trailing slash, is a directory entry.
    auto failure = unpack({file("index.html", "<p>hi</p>"),
                           {"img/", "", 040755, std::nullopt},
                           file("js/deep/api.js", "var a;"),
                           file("empty.txt", "")});
    ASSERT_FALSE(failure) << *failure;
    EXPECT_EQ(platform::files::read(target() + "/index.html"), "<p>hi</p>");
    // The parents of a deep path are created on the way.
    EXPECT_EQ(platform::files::read(target() + "/js/deep/api.js"), "var a;");
    EXPECT_EQ(platform::files::read(target() + "/empty.txt"), "");
    // An empty directory entry still creates the directory.
    EXPECT_TRUE(platform::files::isDirectory(target() + "/img"));
}

TEST_F(ArchiveTest, RefusesDangerousArchivesWhole) {
    // Mode 0120777 marks a symbolic link entry, and the last field is a password.
    const std::vector<std::pair<const char*, std::vector<ZipEntry>>> cases{
        {"parent directory", {file("ok.html", "x"), file("../escaped.html", "x")}},
        {"climbing inside a path", {file("js/../../escaped.html", "x")}},
        {"absolute path", {file("/tmp/escaped.html", "x")}},
        {"backslash", {file("..\\escaped.html", "x")}},
        {"dot piece", {file("./index.html", "x")}},
        {"empty piece", {file("js//api.js", "x")}},
        {"symbolic link", {{"link", "/etc/passwd", 0120777, std::nullopt}}},
        {"link then file through it",
         {{"js", "/tmp", 0120777, std::nullopt}, file("js/escaped.html", "x")}},
        {"encrypted entry", {{"secret.html", "x", 0100644, std::string("password")}}},
        {"the same name twice", {file("index.html", "one"), file("index.html", "two")}},
    };
    // Every case must return a message, and the checks after the loop confirm that no escaped.html
    // appeared beside the target or in /tmp.
    for (const auto& [name, entries] : cases) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(unpack(entries));
    }
    EXPECT_FALSE(fs::exists(scratch.file("escaped.html")));
    EXPECT_FALSE(fs::exists("/tmp/escaped.html"));
}

TEST_F(ArchiveTest, UnpackedSizeAndEntryCountAreBounded) {
    PackageExtractionLimits limits;
    limits.maxUnpackedBytes = 1000;
    limits.maxEntries = 3;
    // Highly compressible: small in the archive, large once unpacked.
    EXPECT_TRUE(unpack({file("big.txt", std::string(5000, 'a'))}, limits));
    // Two 600-byte files each pass on their own but total 1200, which is over the limit of 1000.
    EXPECT_TRUE(
        unpack({file("a", "600 bytes" + std::string(591, 'a')), file("b", std::string(600, 'b'))},
               limits));
    // Four entries against a limit of three.
    EXPECT_TRUE(unpack({file("1", "1"), file("2", "2"), file("3", "3"), file("4", "4")}, limits));
    // Three entries totalling exactly 1000 bytes pass, so both limits include their bound.
    EXPECT_FALSE(
        unpack({file("1", "1"), file("2", "2"), file("3", std::string(998, 'c'))}, limits));
}

TEST_F(ArchiveTest, FileThatIsNotAnArchiveDoesNotOpen) {
    std::string path = scratch.file("junk.zip");
    platform::files::writeAtomically(path, "certainly not a zip");
    // Neither junk bytes nor a missing file yields an archive.
    EXPECT_FALSE(PackageArchive::open(path));
    EXPECT_FALSE(PackageArchive::open(scratch.file("missing.zip")));
}

TEST(ShippedPackageTest, ManifestMatchesTheShippedFiles) {
    std::string directory = std::string(VELMO_BUNDLE_DIR) + "/marrowcap";
    ASSERT_TRUE(platform::files::exists(directory + "/manifest.json"));
    EXPECT_TRUE(package_manifest::validate(directory, directory + "/manifest.json", "index.html"));
    // And it lists every file of the package.
    auto rebuilt = package_manifest::build(directory);
    ASSERT_TRUE(rebuilt);
    // The rebuilt manifest plus a trailing newline must match the shipped file byte for byte, so a
    // file added or removed without updating the manifest fails here.
    EXPECT_EQ(platform::files::read(directory + "/manifest.json"), *rebuilt + "\n");
}

}  // namespace
}  // namespace velmo::testing
