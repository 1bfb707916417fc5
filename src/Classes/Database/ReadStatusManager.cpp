#include "Classes/Database/ReadStatusManager.h"

#include <mutex>

#include "platform/Files.h"
#include "qxkernel/Utility/QXUtility.h"

namespace velmo {

namespace {

// The process-wide state. Lists use it on the main thread; the lock keeps a
// stray call from another thread safe all the same.
struct ReadStatus {
    std::mutex mutex;
    bool loaded = false;
    std::string path;
    ReadStatusManager::DigestSet digests;
    // The marker, when hasMarker (kept apart from an optional, which some
    // compilers misread as uninitialised here).
    bool hasMarker = false;
    ReadStatusManager::DigestSet marker;
};

ReadStatus& state() {
    static ReadStatus status;
    return status;
}

bool write(const ReadStatus& status) {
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

// Called with the lock held.
ReadStatus& loaded() {
    ReadStatus& status = state();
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
    std::lock_guard lock(state().mutex);
    return loaded().digests;
}

bool ReadStatusManager::isReadForDigest(const std::optional<std::string>& digest) {
    return digest && isReadForDigest(std::string_view(*digest));
}

bool ReadStatusManager::isReadForDigest(std::string_view digest) {
    std::lock_guard lock(state().mutex);
    const auto& digests = loaded().digests;
    return digests.find(digest) != digests.end();
}

void ReadStatusManager::addDigestToReadItems(const std::optional<std::string>& digest) {
    if (digest)
        addDigestToReadItems(std::string_view(*digest));
}

void ReadStatusManager::addDigestToReadItems(std::string_view digest) {
    std::lock_guard lock(state().mutex);
    ReadStatus& status = loaded();
    if (status.digests.find(digest) != status.digests.end())
        return;
    if (status.hasMarker)
        status.marker.emplace(digest);
    status.digests.emplace(digest);
    write(status);
}

void ReadStatusManager::clearAndCreateReadItemsMarker(bool clearOnly) {
    std::lock_guard lock(state().mutex);
    ReadStatus& status = state();
    status.marker.clear();
    status.hasMarker = !clearOnly;
}

std::optional<ReadStatusManager::DigestSet> ReadStatusManager::getReadItemsSinceMarker() {
    std::lock_guard lock(state().mutex);
    const ReadStatus& status = state();
    if (!status.hasMarker)
        return std::nullopt;
    return status.marker;
}

void ReadStatusManager::resetForTesting() {
    std::lock_guard lock(state().mutex);
    ReadStatus& status = state();
    status.loaded = false;
    status.path.clear();
    status.digests.clear();
    status.marker.clear();
    status.hasMarker = false;
}

}  // namespace velmo
