#pragma once

// Compression of byte buffers with zlib.
//
// gzipInflate reads data with a gzip or a zlib header (told apart from the
// data itself). Empty input is answered as it is; data that does not inflate,
// or that would inflate past the size limit, answers none. Bodies that come
// from outside are inflated with a limit that suits them. A large body can be
// inflated on a worker thread and stopped midway: inflating ends (answering
// none) soon after the flag it is given turns true.
//
// gzipDeflate writes a gzip stream at the default level; empty input is
// answered as it is.

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Value.h"

namespace velmo {

// Generous enough for anything the application stores; callers inflating
// downloaded bodies pass their own, smaller limit.
inline constexpr std::size_t kDefaultInflatedSizeLimit = std::size_t{1} << 30;

std::optional<std::string> gzipInflate(std::string_view data,
                                       std::size_t maxInflatedSize = kDefaultInflatedSizeLimit,
                                       const std::atomic<bool>* cancelled = nullptr);
std::optional<Bytes> gzipInflate(const Bytes& data,
                                 std::size_t maxInflatedSize = kDefaultInflatedSizeLimit);

std::optional<std::string> gzipDeflate(std::string_view data);
std::optional<Bytes> gzipDeflate(const Bytes& data);

}  // namespace velmo
