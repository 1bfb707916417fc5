#pragma once

// Reads the readable description of a configuration database's content
// (resources/config/content.json, described in docs/bundle.md) into a
// `ContentSource`.

#include <optional>
#include <string>

#include "configdb/ConfigContent.h"

namespace velmo::configdb {

// Answers none with a reason when the text is not JSON or an entry is malformed
// (unknown item kind, item without title or text, feed without key).
std::optional<ContentSource> readContentSource(const std::string& jsonText, std::string* error);

}  // namespace velmo::configdb
