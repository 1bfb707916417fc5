#pragma once

// Standard Base64 (RFC 4648, with padding).

#include <optional>
#include <string>
#include <string_view>

#include "platform/Value.h"

namespace velmo::base64 {

std::string encode(const Bytes& bytes);
std::string encode(std::string_view bytes);

// Decodes Base64 text; white space is skipped, padding is optional. None when
// the text holds any other character.
std::optional<Bytes> decode(std::string_view text);
// Decodes whatever alphabet characters the text holds, skipping every other
// character (padding, line breaks, anything else).
Bytes decodeSkippingForeign(std::string_view text);

}  // namespace velmo::base64
