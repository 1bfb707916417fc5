#pragma once

// A row of a list: its row within its section.

#include <cstdint>

namespace velmo {

struct IndexPath {
    std::int64_t row = 0;
    std::int64_t section = 0;

    bool operator==(const IndexPath&) const = default;
};

}  // namespace velmo
