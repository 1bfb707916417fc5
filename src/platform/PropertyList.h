#pragma once

// Property-list files: XML and binary are read, XML is written.
// Parsing never resolves DTDs, external entities or network references.

#include <optional>
#include <string>
#include <string_view>

#include "platform/Value.h"

namespace velmo::plist {

// Reads an XML or binary property list (detected from the bytes).
// Answers none when the bytes are not a property list.
std::optional<Value> parse(std::string_view bytes);
std::optional<Value> parse(const Bytes& bytes);

// Writes the value as an XML property list (UTF-8). A null value, which a
// property list cannot hold, is written as an empty string.
std::string toXml(const Value& value);

// Reads a property-list file; none when missing or not a property list.
std::optional<Value> readFile(const std::string& path);

}  // namespace velmo::plist
