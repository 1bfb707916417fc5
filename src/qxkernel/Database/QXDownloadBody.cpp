#include "qxkernel/Database/QXDownloadBody.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <string_view>

#include "platform/Files.h"
#include "qxkernel/Utility/QXFormat.h"
#include "qxkernel/Utility/QXGzip.h"

namespace velmo {

namespace {

bool hasCompressionHeader(std::string_view data) {
    if (data.size() < 2)
        return false;
    auto first = static_cast<unsigned char>(data[0]);
    auto second = static_cast<unsigned char>(data[1]);
    if (first == 0x1f && second == 0x8b)
        return true;  // gzip
    // zlib: deflate method, a window of at most 32K, and the header check.
    return (first & 0x0f) == 8 && (first >> 4) <= 7 && ((first << 8) | second) % 31 == 0;
}

// Inflates through a small window, keeping nothing, to tell a body that is
// merely larger than the limit from one that does not inflate at all.
bool inflatesPast(std::string_view data, std::uint64_t limit, const std::atomic<bool>* cancelled) {
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 32) != Z_OK)
        return false;
    std::array<unsigned char, 64 * 1024> window{};
    std::uint64_t produced = 0;
    std::size_t consumed = 0;
    bool past = false;
    for (;;) {
        if (cancelled && cancelled->load(std::memory_order_relaxed))
            break;
        std::size_t slice = std::min<std::size_t>(data.size() - consumed, UINT_MAX);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + consumed));
        stream.avail_in = static_cast<uInt>(slice);
        stream.next_out = window.data();
        stream.avail_out = static_cast<uInt>(window.size());
        int status = inflate(&stream, Z_NO_FLUSH);
        consumed += slice - stream.avail_in;
        produced += window.size() - stream.avail_out;
        if (produced > limit) {
            past = true;
            break;
        }
        if (status == Z_STREAM_END)
            break;
        if (status != Z_OK && status != Z_BUF_ERROR)
            break;
        // No progress and no input left: the data ended early.
        if (status == Z_BUF_ERROR && consumed == data.size())
            break;
    }
    inflateEnd(&stream);
    return past;
}

}  // namespace

InflateOutcome inflateDownloadBody(std::string& body, std::uint64_t maxInflatedBytes,
                                   const std::atomic<bool>* cancelled) {
    // A database file never starts like a compressed stream ("SQLite format 3"),
    // so the header decides whether inflating is worth trying at all.
    if (!hasCompressionHeader(body))
        return InflateOutcome::NotCompressed;
    auto inflated =
        gzipInflate(std::string_view(body), static_cast<std::size_t>(maxInflatedBytes), cancelled);
    auto stopped = [cancelled] { return cancelled && cancelled->load(); };
    if (stopped())
        return InflateOutcome::Cancelled;
    if (inflated) {
        body = std::move(*inflated);
        return InflateOutcome::Inflated;
    }
    bool past = inflatesPast(body, maxInflatedBytes, cancelled);
    if (stopped())
        return InflateOutcome::Cancelled;
    return past ? InflateOutcome::TooLarge : InflateOutcome::NotCompressed;
}

std::string temporaryDownloadPath(const std::string& directory, const std::string& baseName,
                                  double secondsSince1970) {
    std::string name = velmo::format("%@%f", baseName, secondsSince1970);
    std::string path = platform::files::join(directory, name);
    for (int n = 1; platform::files::exists(path); ++n) {
        path = platform::files::join(directory, velmo::format("%@-%d", name, n));
    }
    return path;
}

}  // namespace velmo
