#pragma once

// JSON text in and out. Written JSON is compact (no added white space), keeps
// dictionary order and does not escape "/", as pages expect.

#include <optional>
#include <string>
#include <string_view>

#include "platform/Value.h"

namespace velmo::json {

// Parses JSON text; none when the text is not valid JSON. Integers stay
// integers, other numbers become reals.
std::optional<Value> parse(std::string_view text);

// Writes the value as compact JSON. Data is written as a Base64 string, a
// date as its seconds since 1970.
std::string write(const Value& value);

}  // namespace velmo::json
