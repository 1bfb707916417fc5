/*
 * Implements the synchronous side of the disk cache. Addresses become keys through normalizedUrl,
 * and the index is loaded lazily under mutex_; files are read and fetches are made outside the
 * lock. dataForNormalizedURL copies the entry under the lock and reads its file. It returns a
 * fresh copy, and otherwise fetches the resource and stores it through storeLocked, which removes
 * the old file and entry before it writes a newly numbered file. imageForNormalizedURL decodes
 * those bytes and drops any entry that does not decode. The clock is the run loop's when a
 * platform is installed, and the system clock otherwise.
 */
#include "Classes/Database/MediaCache.h"

#include <fstream>

#include "Classes/Database/MediaCacheIndex.h"
#include "platform/AppContext.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "qxkernel/Utility/QXFormat.h"
#include "qxkernel/Utility/QXLogger.h"
#include "qxkernel/Utility/QXUtility.h"

namespace velmo {

namespace files = platform::files;

namespace {

// What the address form of percent-escaping leaves alone: printable ASCII
// but the characters that may not stand in an address.
bool needsEscape(unsigned char c) {
    // Controls, space, DEL and every non-ASCII byte are escaped, so a multi-byte UTF-8 character
    // becomes one %XX for each byte.
    if (c <= 0x20 || c >= 0x7F)
        return true;
    switch (c) {
        case '"':
        case '%':
        case '<':
        case '>':
        case '[':
        case '\\':
        case ']':
        case '^':
        case '`':
        case '{':
        case '|':
        case '}':
            return true;
        default:
            return false;
    }
}

// Success is the stream state after close, so a failed open, write or flush each answers false.
bool writeFile(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

std::shared_ptr<MediaCache> MediaCache::instance() {
    // The factory runs only when the current app context holds no cache yet; later calls share
    // that one.
    return platform::AppContext::current().shared<MediaCache>([] {
        return std::make_shared<MediaCache>(
            files::join(platform::current().directories().caches(), kDirectoryName));
    });
}

MediaCache::MediaCache(std::string directory) : directory_(std::move(directory)) {
    // Without an installed platform, loop_ and http_ stay null: fetch answers none and now() falls
    // back to the system clock.
    if (platform::Platform::isInstalled()) {
        loop_ = &platform::current().runLoop();
        http_ = &platform::current().http();
    }
}

std::string MediaCache::normalizedUrl(std::string_view url) {
    // When decoding fails, the address is used as given. For example "a%20b" decodes to "a b", and
    // the space is escaped again, giving "a%20b".
    std::optional<std::string> decoded = QXUtility::stringByDecodingPercentEscapes(url);
    const std::string& plain = decoded ? *decoded : std::string(url);
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(plain.size());
    for (unsigned char c : plain) {
        if (needsEscape(c)) {
            out += '%';
            // Writes the high nibble, then the low one; for example byte 0xC3 becomes "%C3".
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

double MediaCache::now() const {
    if (loop_)
        return loop_->now();
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Must be called with mutex_ held; the first call reads the index and its journal from disk.
MediaCacheIndex& MediaCache::indexLocked() {
    if (!index_) {
        index_ = std::make_unique<MediaCacheIndex>(directory_);
        index_->load();
    }
    return *index_;
}

std::optional<std::string> MediaCache::fetch(const std::string& url,
                                             const std::atomic<bool>* stop) {
    // The request is bounded by kFetchTimeoutSeconds and kMaxResourceBytes; stop lets the caller
    // end it early.
    if (!http_)
        return std::nullopt;
    platform::HttpRequest request;
    request.url = url;
    request.timeoutSeconds = kFetchTimeoutSeconds;
    request.maxBodyBytes = kMaxResourceBytes;
    platform::HttpResult result = http_->send(request, {}, stop);
    if (!result.ok()) {
        QX_LOG_WARNING(format("Media cache could not fetch %@: %@", url,
                              result.error ? result.error->description : std::string()));
        return std::nullopt;
    }
    // An error page is no resource: it must not replace a good copy.
    if (result.response->status < 200 || result.response->status > 299) {
        QX_LOG_WARNING(format("Media cache fetch of %@ answered %d", url, result.response->status));
        return std::nullopt;
    }
    return std::move(result.response->body);
}

bool MediaCache::haveImageForURL(std::string_view url, std::optional<double> noOlderThan) {
    const std::string key = normalizedUrl(url);
    std::lock_guard lock(mutex_);
    const MediaCacheIndex::Entry* entry = indexLocked().find(key);
    if (!entry)
        return false;
    if (!noOlderThan)
        return true;
    // When an age is asked for, an entry with no fetch date is never fresh. For example, fetched
    // at 1000 and now 1500 with an age of 600: 500 < 600 gives true.
    return entry->fetchDate && now() - *entry->fetchDate < *noOlderThan;
}

std::shared_ptr<const std::string> MediaCache::dataForURL(std::string_view url,
                                                          std::optional<double> noOlderThan) {
    return dataForNormalizedURL(normalizedUrl(url), noOlderThan, nullptr);
}

std::shared_ptr<const std::string> MediaCache::dataForNormalizedURL(
    const std::string& key, std::optional<double> noOlderThan, const std::atomic<bool>* stop) {
    // The entry is copied under the lock so its file can be read without holding the lock.
    std::optional<MediaCacheIndex::Entry> entry;
    {
        std::lock_guard lock(mutex_);
        if (const MediaCacheIndex::Entry* found = indexLocked().find(key))
            entry = *found;
    }
    std::shared_ptr<const std::string> cached;
    if (entry) {
        if (auto bytes = files::read(files::join(directory_, entry->imageName)))
            cached = std::make_shared<const std::string>(std::move(*bytes));
    }
    // With no age, any cached copy counts as fresh; with an age, a missing entry or fetch date
    // makes it stale.
    const bool fresh =
        !noOlderThan || (entry && entry->fetchDate && now() - *entry->fetchDate < *noOlderThan);
    if (cached && fresh)
        return cached;

    // The normalised key is itself the address that is fetched.
    std::optional<std::string> fetched = fetch(key, stop);
    if (!fetched)
        return cached;  // the stale copy, if any
    auto bytes = std::make_shared<const std::string>(std::move(*fetched));
    std::lock_guard lock(mutex_);
    // The fetched bytes are returned even when writing them to disk fails (that failure is only
    // logged).
    storeLocked(key, bytes.get());
    return bytes;
}

std::optional<platform::Image> MediaCache::imageForURL(std::string_view url,
                                                       std::optional<double> noOlderThan) {
    return imageForNormalizedURL(normalizedUrl(url), noOlderThan, nullptr);
}

std::optional<platform::Image> MediaCache::imageForNormalizedURL(const std::string& key,
                                                                 std::optional<double> noOlderThan,
                                                                 const std::atomic<bool>* stop) {
    std::shared_ptr<const std::string> bytes = dataForNormalizedURL(key, noOlderThan, stop);
    if (!bytes)
        return std::nullopt;
    // Bytes that do not decode are stored as null, which removes the entry and its file, so the
    // next request fetches again.
    std::optional<platform::Image> image = platform::Image::decode(bytes);
    if (!image) {
        QX_LOG_WARNING(format("Media cache entry of %@ is no image: dropped", key));
        std::lock_guard lock(mutex_);
        storeLocked(key, nullptr);
    }
    return image;
}

std::optional<std::string> MediaCache::cachedMediaPathForURL(std::string_view url) {
    const std::string key = normalizedUrl(url);
    std::string path;
    {
        std::lock_guard lock(mutex_);
        const MediaCacheIndex::Entry* entry = indexLocked().find(key);
        if (!entry)
            return std::nullopt;
        path = files::join(directory_, entry->imageName);
    }
    // The index may name a file that no longer exists; then the answer is none.
    if (!files::exists(path))
        return std::nullopt;
    return path;
}

void MediaCache::setData(const std::string* data, std::string_view url) {
    const std::string key = normalizedUrl(url);
    std::lock_guard lock(mutex_);
    storeLocked(key, data);
}

void MediaCache::storeLocked(const std::string& key, const std::string* data) {
    MediaCacheIndex& index = indexLocked();
    // The old file and entry always go first, so a null data or a failed write leaves no entry for
    // the key.
    if (const MediaCacheIndex::Entry* old = index.find(key)) {
        files::remove(files::join(directory_, old->imageName));
        index.remove(key);
    }
    if (!data)
        return;
    // Every store takes a new number (for example "7.image") rather than writing over the old
    // name.
    const std::string name = format(kFileNameFormat, index.takeImageNumber());
    if (!writeFile(files::join(directory_, name), *data)) {
        QX_LOG_ERROR(format("Media cache could not write %@ for %@", name, key));
        return;
    }
    // The fetch date is the moment of storing, in the same clock that freshness checks use.
    index.put(key, MediaCacheIndex::Entry{name, now()});
}

void MediaCache::clearCache() {
    std::lock_guard lock(mutex_);
    // Only the index is cleared; because the numbers restart, old files are written over as new
    // entries arrive.
    indexLocked().clear();
}

std::size_t MediaCache::entryCount() {
    std::lock_guard lock(mutex_);
    return indexLocked().size();
}

}  // namespace velmo
