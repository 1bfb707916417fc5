/*
 * Compresses a whole string to gzip in a single deflate call into a buffer sized by deflateBound,
 * throwing std::runtime_error if zlib cannot start or finish the stream.
 */
#include "Gzip.h"

#include <zlib.h>

#include <stdexcept>

namespace velmo::backend {

std::string gzipCompress(const std::string& bytes) {
    z_stream stream{};
    // 15 window bits plus 16 asks zlib for a gzip header and trailer.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // deflateBound gives the worst case for this input, so one Z_FINISH call has room to end the
    // stream; the string is then shrunk to total_out.
    std::string out(deflateBound(&stream, bytes.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    // The stream is ended before the result is checked, so zlib's state is freed on failure too.
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("deflate did not finish");
    return out;
}

}  // namespace velmo::backend
