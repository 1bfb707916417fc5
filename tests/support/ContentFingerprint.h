#pragma once

// What a content or configuration database holds, in a form two states can
// be compared by: the row count of each content table and a digest of all
// their rows in id order. Read through a connection of the test's own.

#include <cstdint>
#include <string>

namespace velmo::testing {

struct ContentFingerprint {
    std::int64_t items = -1;    // rows of content_items; -1 when unreadable
    std::int64_t details = -1;  // rows of content_item_details
    std::uint64_t digest = 0;   // of every column of every row

    bool operator==(const ContentFingerprint&) const = default;
    std::string describe() const;
};

ContentFingerprint contentFingerprint(const std::string& databasePath);

}  // namespace velmo::testing
