#pragma once

// Checks made on property-list bytes before they reach the parser library,
// which recurses once per nesting level and would exhaust the stack on
// hostile input.

#include <cstddef>
#include <string_view>

namespace velmo::plist::limits {

// Deeper nesting than any real property list has is refused.
constexpr std::size_t kMaxDepth = 512;

// Whether the containers of an XML property list nest at most kMaxDepth deep.
bool xmlDepthWithinLimit(std::string_view xml);

// Whether a binary property list has a sound object table whose containers
// nest at most kMaxDepth deep and refer to no container that contains them.
bool binaryDepthWithinLimit(std::string_view bytes);

}  // namespace velmo::plist::limits
