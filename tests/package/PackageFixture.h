#pragma once

// The template package manager against a package server on 127.0.0.1.
//
// The server answers GET /package.zip with the archive the test put there,
// an "ETag" (the quoted MD5 of the archive unless the test gives another)
// and 304 when "If-None-Match" carries that tag; it counts requests and
// keeps the last "If-None-Match" it saw.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/Value.h"
#include "support/HeadlessTest.h"
#include "support/LocalServer.h"
#include "support/TempDir.h"
#include "viewer/PackageZipWriter.h"

namespace velmo::testing {

using PackageFiles = std::map<std::string, std::string>;

// The archive's bytes: the files plus a "manifest.json" listing the SHA-1
// of each (or the manifest given).
std::string packageArchive(const PackageFiles& files,
                           std::optional<std::string> manifest = std::nullopt);
// A manifest listing the files' SHA-1.
std::string manifestFor(const PackageFiles& files);
// The bytes of a zip of these entries.
std::string zipBytes(const std::vector<ZipEntry>& entries);
std::string quotedMD5(const std::string& bytes);

class PackageServer {
  public:
    PackageServer();
    std::string url() const { return server_->url("/package.zip"); }

    // What the next requests get.
    void serve(std::string archive, std::optional<std::string> etag = std::nullopt);
    void answerStatus(int status);

    int requests() const;
    std::optional<std::string> lastIfNoneMatch() const;

  private:
    mutable std::mutex mutex_;
    std::string archive_;
    std::string etag_;
    std::optional<int> status_;
    int requests_ = 0;
    std::optional<std::string> lastIfNoneMatch_;
    std::unique_ptr<LocalServer> server_;
};

class PackageTest : public HeadlessTest {
  protected:
    // Configures "MarrowcapHtmlPackage" with the package server's address,
    // "PackageName" marrowcap, "BasePath" marrowcap_download_,
    // "StartPage" index.html, and then the changes given (a null value
    // removes a key).
    void configure(const Dictionary& changes = {});
    // An installed copy in the documents directory, last changed that many
    // seconds before the virtual clock's now.
    void install(const PackageFiles& files, double ageSeconds);
    std::string installedPath() const { return documentsPath("marrowcap"); }
    std::optional<std::string> installedFile(const std::string& name) const;
    // Makes the package object (as the first story viewer would) and runs
    // the loop until its download, if any, has ended.
    void createPackage();
    // Entries left in the process's temporary directory.
    std::vector<std::string> temporaryLeftovers();
    std::optional<std::string> storedTag();

    PackageServer server;
};

}  // namespace velmo::testing
