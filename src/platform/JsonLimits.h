#pragma once

// Limits both JSON readers share.

#include <cstddef>

namespace velmo::json {

// Deeper nesting than any real document has is refused, so hostile input can
// neither exhaust the stack when the value is released nor grow without end.
inline constexpr std::size_t kMaxDepth = 512;

}  // namespace velmo::json
