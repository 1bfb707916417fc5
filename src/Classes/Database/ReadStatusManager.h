#pragma once

// Which stories were opened, by digest, so lists can mark read rows; and the
// digests read since a list last came on screen (the marker), so that list
// can refresh only those rows when it comes back.
//
// The set lives in "ReadStatusDigests.plist" in the documents directory, a
// property list whose root is the array of digests (sorted). Nothing is ever
// removed from it. It is loaded on first use (an empty file is written when
// there is none, or when it does not decode) and rewritten atomically after
// each new digest.
// Main run loop only (checked in debug and sanitizer builds).

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace velmo {

class ReadStatusManager {
  public:
    ReadStatusManager() = delete;

    using DigestSet = std::set<std::string, std::less<>>;

    // A copy of the set.
    static DigestSet getReadItems();
    // False for none; never touches the file.
    static bool isReadForDigest(const std::optional<std::string>& digest);
    static bool isReadForDigest(std::string_view digest);
    static bool isReadForDigest(const std::string& digest) {
        return isReadForDigest(std::string_view(digest));
    }
    static bool isReadForDigest(const char* digest) {
        return digest && isReadForDigest(std::string_view(digest));
    }
    // Records a story as read: a new digest goes into the marker (when there
    // is one) and the set, and the file is rewritten. None and digests
    // already read change nothing.
    static void addDigestToReadItems(const std::optional<std::string>& digest);
    static void addDigestToReadItems(std::string_view digest);
    static void addDigestToReadItems(const std::string& digest) {
        addDigestToReadItems(std::string_view(digest));
    }
    static void addDigestToReadItems(const char* digest) {
        if (digest)
            addDigestToReadItems(std::string_view(digest));
    }
    // Drops the marker; unless clearOnly, starts a new empty one.
    static void clearAndCreateReadItemsMarker(bool clearOnly);
    // The digests read since the marker was made; none without a marker.
    static std::optional<DigestSet> getReadItemsSinceMarker();

    // Where the set is kept (the documents directory of the platform).
    static std::string path();
};

}  // namespace velmo
