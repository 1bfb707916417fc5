#include "qxkernel/Utility/QXGzip.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace velmo {

namespace {

// zlib counts in uInt; larger buffers are handed over in slices.
constexpr std::size_t kMaxSlice = UINT_MAX;
// Output grows by at least this much, so a small, highly compressed input
// does not inflate in tiny steps.
constexpr std::size_t kMinGrowth = 16384;
// Output is produced at most this much per call of inflate(), so a stop
// asked for from another thread is seen within a few milliseconds.
constexpr std::size_t kMaxOutputStep = std::size_t{4} << 20;

Bytes toBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

std::string_view view(const Bytes& data) {
    return std::string_view(reinterpret_cast<const char*>(data.data()), data.size());
}

}  // namespace

std::optional<std::string> gzipInflate(std::string_view data, std::size_t maxInflatedSize,
                                       const std::atomic<bool>* cancelled) {
    if (data.empty())
        return std::string(data);

    z_stream stream{};
    // 15 window bits plus 32: accept either a gzip or a zlib header.
    if (inflateInit2(&stream, 15 + 32) != Z_OK)
        return std::nullopt;

    const std::size_t growth = std::max(data.size() / 2, kMinGrowth);
    std::string out;
    // Never hold more than one byte past the limit: that byte tells us the
    // data goes on beyond it.
    const std::size_t ceiling = maxInflatedSize == SIZE_MAX ? SIZE_MAX : maxInflatedSize + 1;
    out.resize(std::min(data.size() + data.size() / 2, ceiling));

    std::size_t consumed = 0;
    std::size_t produced = 0;
    bool done = false;
    while (!done) {
        if (cancelled && cancelled->load(std::memory_order_relaxed))
            break;
        if (produced == out.size()) {
            if (out.size() >= ceiling)
                break;
            out.resize(out.size() + std::min(growth, ceiling - out.size()));
        }
        std::size_t inSlice = std::min(data.size() - consumed, kMaxSlice);
        std::size_t outSlice = std::min(out.size() - produced, kMaxOutputStep);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + consumed));
        stream.avail_in = static_cast<uInt>(inSlice);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        stream.avail_out = static_cast<uInt>(outSlice);

        int status = inflate(&stream, Z_SYNC_FLUSH);
        consumed += inSlice - stream.avail_in;
        produced += outSlice - stream.avail_out;
        if (status == Z_STREAM_END) {
            done = true;
        } else if (status != Z_OK) {
            // Z_BUF_ERROR with room left means the input ended early.
            if (!(status == Z_BUF_ERROR && produced == out.size()))
                break;
        }
    }
    inflateEnd(&stream);

    if (!done || produced > maxInflatedSize)
        return std::nullopt;
    out.resize(produced);
    return out;
}

std::optional<Bytes> gzipInflate(const Bytes& data, std::size_t maxInflatedSize) {
    auto inflated = gzipInflate(view(data), maxInflatedSize);
    if (!inflated)
        return std::nullopt;
    return toBytes(*inflated);
}

std::optional<std::string> gzipDeflate(std::string_view data) {
    if (data.empty())
        return std::string(data);

    z_stream stream{};
    // 15 window bits plus 16: write a gzip header and trailer.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        return std::nullopt;
    }

    constexpr std::size_t kChunk = 16384;
    std::string out;
    std::size_t consumed = 0;
    std::size_t produced = 0;
    int status = Z_OK;
    while (status == Z_OK || status == Z_BUF_ERROR) {
        if (produced == out.size())
            out.resize(out.size() + kChunk);
        std::size_t inSlice = std::min(data.size() - consumed, kMaxSlice);
        std::size_t outSlice = std::min(out.size() - produced, kMaxSlice);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + consumed));
        stream.avail_in = static_cast<uInt>(inSlice);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        stream.avail_out = static_cast<uInt>(outSlice);
        bool last = consumed + inSlice == data.size();
        status = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
        consumed += inSlice - stream.avail_in;
        produced += outSlice - stream.avail_out;
        if (status == Z_BUF_ERROR && produced < out.size() && consumed == data.size())
            break;
    }
    deflateEnd(&stream);

    if (status != Z_STREAM_END)
        return std::nullopt;
    out.resize(produced);
    return out;
}

std::optional<Bytes> gzipDeflate(const Bytes& data) {
    auto deflated = gzipDeflate(view(data));
    if (!deflated)
        return std::nullopt;
    return toBytes(*deflated);
}

}  // namespace velmo
