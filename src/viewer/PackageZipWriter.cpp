/*
 * Writes zip archives with minizip and turns a directory's files into entries for them.
 * writeZipArchive creates a fresh file, adds entries in order through addEntry and removes the
 * file if anything fails; zipEntriesOfDirectory supplies regular files in sorted path order with a
 * Unix mode.
 */
#include "viewer/PackageZipWriter.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>

#include "platform/Files.h"
#include "viewer/PackageArchive.h"

namespace velmo {

namespace {

constexpr unsigned long kVersion20 = 20;

bool addEntry(zipFile archive, const ZipEntry& entry) {
    zip_fileinfo info{};
    // Version 2.0 in the low byte; with a mode the host byte becomes kZipUnixHost and the mode
    // goes in the top 16 bits, where PackageArchive's reader looks for it.
    unsigned long versionMadeBy = kVersion20;
    if (entry.unixMode) {
        info.external_fa = static_cast<unsigned long>(*entry.unixMode) << 16;
        versionMadeBy |= kZipUnixHost << 8;
    }
    const char* password = entry.password ? entry.password->c_str() : nullptr;
    unsigned long crc = 0;
    // Traditional zip encryption needs the CRC of the plain bytes up front, so it is computed only
    // with a password.
    if (password) {
        crc = crc32(0L, reinterpret_cast<const Bytef*>(entry.bytes.data()),
                    static_cast<uInt>(entry.bytes.size()));
    }
    // -MAX_WBITS asks zlib for raw deflate data, as zip entries hold.
    if (zipOpenNewFileInZip4(archive, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                             Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                             Z_DEFAULT_STRATEGY, password, crc, versionMadeBy, 0) != ZIP_OK)
        return false;
    // Empty bytes need no write; the entry is closed even after a failed write, and both results
    // decide the answer.
    bool written = entry.bytes.empty() ||
                   zipWriteInFileInZip(archive, entry.bytes.data(),
                                       static_cast<unsigned>(entry.bytes.size())) == ZIP_OK;
    return zipCloseFileInZip(archive) == ZIP_OK && written;
}

}  // namespace

bool writeZipArchive(const std::string& path, const std::vector<ZipEntry>& entries) {
    platform::files::remove(path);
    zipFile archive = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!archive)
        return false;
    // all_of stops at the first failing entry; the archive is still closed below.
    bool ok = std::all_of(entries.begin(), entries.end(),
                          [&](const ZipEntry& entry) { return addEntry(archive, entry); });
    ok = zipClose(archive, nullptr) == ZIP_OK && ok;
    if (!ok)
        platform::files::remove(path);
    return ok;
}

std::optional<std::vector<ZipEntry>> zipEntriesOfDirectory(const std::string& directory) {
    namespace fs = std::filesystem;
    std::error_code error;
    std::vector<std::string> paths;
    for (fs::recursive_directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        if (it->is_regular_file(error) && !it->is_symlink(error))
            paths.push_back(fs::relative(it->path(), directory, error).generic_string());
    }
    if (error)
        return std::nullopt;
    std::sort(paths.begin(), paths.end());
    std::vector<ZipEntry> entries;
    for (std::string& path : paths) {
        auto bytes = platform::files::read(platform::files::join(directory, path));
        if (!bytes)
            return std::nullopt;
        // Each file becomes an entry with regular-file mode 0100644 and no password.
        entries.push_back({std::move(path), std::move(*bytes), 0100644, std::nullopt});
    }
    return entries;
}

}  // namespace velmo
