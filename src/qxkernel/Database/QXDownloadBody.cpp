/*
 * Turns a downloaded body file into database bytes a slice at a time. writeDownloadedDatabase
 * checks the first two bytes and rewinds. It then streams the body through zlib's inflate or
 * copies it unchanged. A stream that fails to inflate part-way falls back to the copy.
 * temporaryDownloadPath picks an unused file name from a base name and a time.
 */
#include "qxkernel/Database/QXDownloadBody.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/Files.h"
#include "qxkernel/Utility/QXFormat.h"

namespace velmo {

namespace {

// Example of the zlib test: 0x78 0x9c has method nibble 8 and window nibble 7, and 0x789c is
// 30876, which is 31 × 996, so it counts as compressed.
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

constexpr std::size_t kDownloadSlice = 256 * 1024;

// Closes the descriptor when it goes.
struct DownloadFd {
    int fd = -1;
    explicit DownloadFd(int opened) : fd(opened) {}
    ~DownloadFd() {
        if (fd >= 0)
            ::close(fd);
    }
    // Copying is deleted so that only one object ever closes a given descriptor.
    DownloadFd(const DownloadFd&) = delete;
    DownloadFd& operator=(const DownloadFd&) = delete;
};

// Reads up to `size` bytes; -1 on an error.
ssize_t readSome(int fd, char* buffer, std::size_t size) {
    // Retries only when a signal interrupted the read; 0 means end of file.
    for (;;) {
        ssize_t got = ::read(fd, buffer, size);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

bool writeEvery(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t put = ::write(fd, data, size);
        if (put < 0 && errno == EINTR)
            continue;
        // A zero-byte write counts as failure, so the loop cannot spin forever.
        if (put <= 0)
            return false;
        data += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

// NotInflatable is the default end of the loop: it covers a failed init, a zlib data error and
// input that runs out before the stream ends.
enum class StreamEnd { Done, NotInflatable, TooLarge, Cancelled, Unwritable };

// Inflates the whole of `in` into `out`, a slice at a time.
StreamEnd inflateStream(int in, int out, std::uint64_t limit, const std::atomic<bool>* cancelled) {
    z_stream stream{};
    // 15 window bits plus 32 asks zlib to detect a gzip or zlib header by itself.
    if (inflateInit2(&stream, 15 + 32) != Z_OK)
        return StreamEnd::NotInflatable;
    std::vector<char> input(kDownloadSlice), output(kDownloadSlice);
    std::uint64_t produced = 0;
    // Data that ends before its stream does not inflate.
    StreamEnd end = StreamEnd::NotInflatable;
    bool stop = false;
    while (!stop) {
        // The flag is checked before each input slice is read, not while one slice is being
        // inflated.
        if (cancelled && cancelled->load(std::memory_order_relaxed)) {
            end = StreamEnd::Cancelled;
            break;
        }
        ssize_t got = readSome(in, input.data(), input.size());
        if (got < 0) {
            end = StreamEnd::Unwritable;
            break;
        }
        if (got == 0)
            break;
        stream.next_in = reinterpret_cast<Bytef*>(input.data());
        stream.avail_in = static_cast<uInt>(got);
        do {
            stream.next_out = reinterpret_cast<Bytef*>(output.data());
            stream.avail_out = static_cast<uInt>(output.size());
            int status = inflate(&stream, Z_NO_FLUSH);
            // Each call's output counts toward the limit before it is written. With a limit of
            // 100, a call that brings the total to 101 stops with TooLarge, and those bytes never
            // reach the file.
            std::size_t made = output.size() - stream.avail_out;
            produced += made;
            if (produced > limit) {
                end = StreamEnd::TooLarge;
                stop = true;
            } else if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
                stop = true;
            } else if (!writeEvery(out, output.data(), made)) {
                end = StreamEnd::Unwritable;
                stop = true;
            } else if (status == Z_STREAM_END) {
                end = StreamEnd::Done;
                stop = true;
            }
        } while (!stop && stream.avail_out == 0);
    }
    inflateEnd(&stream);
    return end;
}

// Used when the body is not compressed or did not inflate; returns false on any read or write
// error.
bool copyStream(int in, int out) {
    std::vector<char> buffer(kDownloadSlice);
    for (;;) {
        ssize_t got = readSome(in, buffer.data(), buffer.size());
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (!writeEvery(out, buffer.data(), static_cast<std::size_t>(got)))
            return false;
    }
}

}  // namespace

InflateOutcome writeDownloadedDatabase(const std::string& bodyPath, const std::string& out,
                                       std::uint64_t maxInflatedBytes,
                                       const std::atomic<bool>* cancelled) {
    DownloadFd in(::open(bodyPath.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.fd < 0)
        return InflateOutcome::Unwritable;
    // A database file never starts like a compressed stream ("SQLite format
    // 3"), so the header decides whether inflating is worth trying at all.
    std::array<char, 2> head{};
    // A body shorter than two bytes is never treated as compressed.
    const bool compressed = readSome(in.fd, head.data(), head.size()) == 2 &&
                            hasCompressionHeader(std::string_view(head.data(), head.size()));
    DownloadFd written(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    // The check read moved the body's offset, so it is rewound before either path starts. The
    // output is created owner-only and truncated.
    if (written.fd < 0 || ::lseek(in.fd, 0, SEEK_SET) != 0) {
        platform::files::remove(out);
        return InflateOutcome::Unwritable;
    }
    InflateOutcome outcome = InflateOutcome::NotCompressed;
    if (compressed) {
        switch (inflateStream(in.fd, written.fd, maxInflatedBytes, cancelled)) {
            case StreamEnd::Done:
                return InflateOutcome::Inflated;
            case StreamEnd::TooLarge:
                outcome = InflateOutcome::TooLarge;
                break;
            case StreamEnd::Cancelled:
                outcome = InflateOutcome::Cancelled;
                break;
            case StreamEnd::Unwritable:
                outcome = InflateOutcome::Unwritable;
                break;
            // Leaves outcome as NotCompressed when the truncate and both rewinds succeed, so the
            // copy below replaces the partly inflated output.
            case StreamEnd::NotInflatable:
                // Used as received: opening it tells whether it is a
                // database at all.
                if (::ftruncate(written.fd, 0) != 0 || ::lseek(written.fd, 0, SEEK_SET) != 0 ||
                    ::lseek(in.fd, 0, SEEK_SET) != 0)
                    outcome = InflateOutcome::Unwritable;
                break;
        }
    }
    if (outcome == InflateOutcome::NotCompressed && !copyStream(in.fd, written.fd))
        outcome = InflateOutcome::Unwritable;
    // Inflated has already returned, so this removes the output only after TooLarge, Cancelled or
    // Unwritable.
    if (outcome != InflateOutcome::NotCompressed)
        platform::files::remove(out);
    return outcome;
}

std::string temporaryDownloadPath(const std::string& directory, const std::string& baseName,
                                  double secondsSince1970) {
    // %f gives six decimals: base name config.db and 12.5 seconds give config.db12.500000.
    std::string name = velmo::format("%@%f", baseName, secondsSince1970);
    std::string path = platform::files::join(directory, name);
    // While that name exists, tries config.db12.500000-1, then -2, and so on.
    for (int n = 1; platform::files::exists(path); ++n) {
        path = platform::files::join(directory, velmo::format("%@-%d", name, n));
    }
    return path;
}

}  // namespace velmo
