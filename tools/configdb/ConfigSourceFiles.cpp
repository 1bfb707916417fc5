/*
 * Loads a folder of configuration sources into one ConfigSources value. Each of the two property
 * lists is read as raw bytes and checked for a top-level dictionary that holds "ConfigDatabase".
 * Each is then kept unchanged as a blob under its row name. The content JSON is read next and
 * passed to readContentSource. The first failure stops the load, and its reason goes to error when
 * the caller gives one.
 */
#include "configdb/ConfigSourceFiles.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "configdb/ConfigContentJson.h"
#include "platform/PropertyList.h"

namespace velmo::configdb {

namespace {

// Reads in binary mode, so the blob keeps exactly the bytes on disk. Answers none when the file
// can't be opened or the stream reports a bad read.
std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return bytes.str();
}

// Parses only to check the file: the parsed value is dropped here, and the caller stores the
// original bytes.
bool checkSettings(const std::string& name, const std::string& bytes, std::string* error) {
    const auto value = plist::parse(std::string_view(bytes));
    if (!value || !value->isDictionary()) {
        if (error)
            *error = name + " is not a property list with a dictionary at its top";
        return false;
    }
    if (!value->dictionary()->contains("ConfigDatabase")) {
        if (error)
            *error = name + " has no \"ConfigDatabase\" section";
        return false;
    }
    return true;
}

}  // namespace

std::optional<ConfigSources> loadConfigSources(const std::string& directory, std::string* error) {
    const std::filesystem::path dir(directory);
    ConfigSources sources;
    // Pairs each file with its "blobs" row name. This order fixes the order of sources.blobs: the
    // phone blob comes first, then the tablet blob.
    const std::pair<const char*, const char*> settings[] = {
        {kPhoneSettingsFile, kPhoneSettingsRow}, {kTabletSettingsFile, kTabletSettingsRow}};
    for (const auto& [file, row] : settings) {
        auto bytes = readFile(dir / file);
        if (!bytes) {
            if (error)
                *error = "cannot read " + (dir / file).string();
            return std::nullopt;
        }
        if (!checkSettings(file, *bytes, error))
            return std::nullopt;
        sources.blobs.push_back({row, std::move(*bytes)});
    }
    const auto json = readFile(dir / kContentFile);
    if (!json) {
        if (error)
            *error = "cannot read " + (dir / kContentFile).string();
        return std::nullopt;
    }
    // The reason is kept locally so that the content file's name can be put in front of it before
    // it reaches error.
    std::string reason;
    auto content = readContentSource(*json, &reason);
    if (!content) {
        if (error)
            *error = std::string(kContentFile) + ": " + reason;
        return std::nullopt;
    }
    sources.content = std::move(*content);
    return sources;
}

}  // namespace velmo::configdb
