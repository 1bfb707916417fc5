/*
 * Checks and builds the package manifest. check parses it, requires the start page among the
 * listed files, rejects unsafe paths and compares each file's SHA-1 hex with the listed text;
 * build walks the directory and hashes every regular file in sorted path order. isSafeListedPath
 * is also the rule PackageArchive applies to entry names.
 */
#include "viewer/PackageManifest.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/Files.h"
#include "platform/Json.h"
#include "platform/Value.h"
#include "viewer/PackageDigest.h"

namespace velmo::package_manifest {

namespace fs = std::filesystem;

bool isSafeListedPath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\0') != std::string_view::npos ||
        path.find('\\') != std::string_view::npos)
        return false;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view piece = path.substr(0, slash);
        // "a/./b" and "a/../b" fail here, as does "a//b" with its empty middle piece.
        if (piece.empty() || piece == "." || piece == "..")
            return false;
        if (slash == std::string_view::npos)
            break;
        path.remove_prefix(slash + 1);
    }
    return true;
}

std::optional<std::string> check(const std::string& directory, const std::string& manifestPath,
                                 std::string_view startPage) {
    auto text = platform::files::read(manifestPath);
    if (!text)
        return "the manifest cannot be read";
    auto manifest = json::parse(*text);
    if (!manifest || !manifest->isDictionary())
        return "the manifest is not a JSON object";
    const Dictionary* files = (*manifest)["files"].dictionary();
    if (!files || files->empty())
        return "the manifest lists no files";
    if (!files->contains(startPage))
        return "the manifest does not list the start page \"" + std::string(startPage) + "\"";
    // Stops at the first failing file, so the reason names one path.
    for (const auto& [path, expected] : *files) {
        if (!isSafeListedPath(path))
            return "the manifest lists a path outside the package";
        auto bytes = platform::files::readBytes(platform::files::join(directory, path));
        // Compared as text with lower-case hex, so an upper-case listed digest does not match; a
        // value that is not a string fails too.
        std::string actual = package_digest::hex(package_digest::sha1(bytes.value_or(Bytes{})));
        const std::string* wanted = expected.string();
        if (!wanted || *wanted != actual)
            return "\"" + path + "\" does not match its SHA-1";
    }
    return std::nullopt;
}

std::optional<std::string> build(const std::string& directory) {
    std::error_code error;
    std::vector<std::string> paths;
    for (fs::recursive_directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        // is_regular_file follows links, so the is_symlink test keeps links to regular files out.
        if (!it->is_regular_file(error) || it->is_symlink(error))
            continue;
        std::string relative = fs::relative(it->path(), directory, error).generic_string();
        // Only the top-level manifest.json is left out; one in a subdirectory is listed.
        if (!error && relative != kFileName)
            paths.push_back(relative);
    }
    // Any error while walking or making a relative path ends the loop and gives no manifest rather
    // than a partial one.
    if (error)
        return std::nullopt;
    std::sort(paths.begin(), paths.end());
    Dictionary files;
    for (const std::string& path : paths) {
        auto bytes = platform::files::readBytes(platform::files::join(directory, path));
        if (!bytes)
            return std::nullopt;
        files.set(path, Value(package_digest::hex(package_digest::sha1(*bytes))));
    }
    return json::write(Value(Dictionary{{"files", Value(std::move(files))}}));
}

}  // namespace velmo::package_manifest
