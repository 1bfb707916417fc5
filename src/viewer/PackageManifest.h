#pragma once

// The package's "manifest.json": a JSON object whose "files" member maps the
// "/"-separated path of each file to check to the lower-case hexadecimal
// SHA-1 of its bytes. Any thread.

#include <optional>
#include <string>
#include <string_view>

namespace velmo::package_manifest {

inline constexpr std::string_view kFileName = "manifest.json";

// Checks the files below the directory against the manifest file; answers
// why they fail, none when they pass. Fails on a manifest that cannot be read
// or parsed or is not an object, on one that lists no files or not the start
// page (a package without its start page cannot show a story), on a listed
// path that is absolute or climbs with "..", and on the first listed file
// whose SHA-1 differs (a missing file reads as no bytes).
std::optional<std::string> check(const std::string& directory, const std::string& manifestPath,
                                 std::string_view startPage);
inline bool validate(const std::string& directory, const std::string& manifestPath,
                     std::string_view startPage) {
    return !check(directory, manifestPath, startPage);
}

// The manifest for every regular file below the directory (the manifest
// itself excepted), paths in sorted order; none when the directory cannot be
// read.
std::optional<std::string> build(const std::string& directory);

// A listed path that stays inside the directory.
bool isSafeListedPath(std::string_view path);

}  // namespace velmo::package_manifest
