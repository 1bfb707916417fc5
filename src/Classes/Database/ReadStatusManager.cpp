/*
 * Keeps the digests of read stories in one ReadStatus held by the current application context. The
 * first query or record loads the file through loaded(). Each new digest goes into the set, and
 * into the marker when one is running, and then the whole set is written back. The marker lives
 * only in memory: write() stores the digests alone, and the marker functions use state() rather
 * than loaded(), so they never read or create the file.
 */
#include "Classes/Database/ReadStatusManager.h"

#include "platform/AppContext.h"
#include "platform/Files.h"
#include "platform/MainThread.h"
#include "qxkernel/Utility/QXUtility.h"

namespace velmo {

namespace {

// The state of the application context, used on the main thread only (the story screen
// records, lists and the automation read).
struct ReadStatus {
    bool loaded = false;
    std::string path;
    ReadStatusManager::DigestSet digests;
    // The marker, when hasMarker (kept apart from an optional, which some
    // compilers misread as uninitialised here).
    bool hasMarker = false;
    ReadStatusManager::DigestSet marker;
};

ReadStatus& state() {
    return platform::AppContext::current().get<ReadStatus>();
}

bool write(const ReadStatus& status) {
    // The set is ordered, so iterating it yields the array already sorted; saveObject's result is
    // returned, but the callers here ignore it.
    Array digests;
    digests.reserve(status.digests.size());
    for (const auto& digest : status.digests)
        digests.emplace_back(digest);
    return QXUtility::saveObject(Value(std::move(digests)), status.path);
}

// The stored set; none when it is missing or does not decode (a file that
// does not decode is moved aside and logged).
std::optional<ReadStatusManager::DigestSet> read(const std::string& path) {
    auto root = QXUtility::loadObjectFromPath(path);
    if (!root)
        return std::nullopt;
    ReadStatusManager::DigestSet digests;
    // Only an array whose every element is a string decodes; a single non-string element, such as
    // a number among the digests, rejects the whole file rather than keeping the strings read
    // before it.
    const Array* array = root->array();
    bool decodes = array != nullptr;
    if (array) {
        for (const Value& each : *array) {
            const std::string* digest = each.string();
            if (!digest) {
                decodes = false;
                break;
            }
            digests.insert(*digest);
        }
    }
    if (!decodes) {
        platform::files::moveAside(path, "the read status is not a list of digests");
        return std::nullopt;
    }
    return digests;
}

ReadStatus& loaded() {
    ReadStatus& status = state();
    // The flag is set before reading, so a failed read is never retried on later calls: the set
    // stays empty and an empty file is written in place of the missing or moved-aside one.
    if (!status.loaded) {
        status.loaded = true;
        status.path = ReadStatusManager::path();
        if (auto stored = read(status.path)) {
            status.digests = std::move(*stored);
        } else {
            status.digests.clear();
            write(status);
        }
    }
    return status;
}

}  // namespace

std::string ReadStatusManager::path() {
    return QXUtility::pathForPersistedObject("ReadStatusDigests", "plist");
}

ReadStatusManager::DigestSet ReadStatusManager::getReadItems() {
    VELMO_ASSERT_MAIN_THREAD();
    return loaded().digests;
}

bool ReadStatusManager::isReadForDigest(const std::optional<std::string>& digest) {
    return digest && isReadForDigest(std::string_view(*digest));
}

bool ReadStatusManager::isReadForDigest(std::string_view digest) {
    VELMO_ASSERT_MAIN_THREAD();
    const auto& digests = loaded().digests;
    // The transparent comparator of DigestSet lets the view be looked up without building a
    // temporary string.
    return digests.find(digest) != digests.end();
}

void ReadStatusManager::addDigestToReadItems(const std::optional<std::string>& digest) {
    if (digest)
        addDigestToReadItems(std::string_view(*digest));
}

void ReadStatusManager::addDigestToReadItems(std::string_view digest) {
    VELMO_ASSERT_MAIN_THREAD();
    ReadStatus& status = loaded();
    // A digest already read returns before the marker or the file is touched, so repeated opens of
    // a story cost no rewrite.
    if (status.digests.find(digest) != status.digests.end())
        return;
    if (status.hasMarker)
        status.marker.emplace(digest);
    status.digests.emplace(digest);
    write(status);
}

void ReadStatusManager::clearAndCreateReadItemsMarker(bool clearOnly) {
    VELMO_ASSERT_MAIN_THREAD();
    ReadStatus& status = state();
    status.marker.clear();
    status.hasMarker = !clearOnly;
}

std::optional<ReadStatusManager::DigestSet> ReadStatusManager::getReadItemsSinceMarker() {
    VELMO_ASSERT_MAIN_THREAD();
    const ReadStatus& status = state();
    if (!status.hasMarker)
        return std::nullopt;
    return status.marker;
}

}  // namespace velmo
