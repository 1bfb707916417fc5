#pragma once

// A row of a list: its row within its section.

#include <cstdint>

namespace velmo {

struct IndexPath {
    std::int64_t row = 0;
    std::int64_t section = 0;

    static IndexPath forRow(std::int64_t row, std::int64_t section = 0) { return {row, section}; }
    bool operator==(const IndexPath&) const = default;
};

}  // namespace velmo
