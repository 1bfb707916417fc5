#pragma once

#include <string>

namespace velmo::backend {

// The bytes compressed with a gzip header at the default level.
std::string gzipCompress(const std::string& bytes);

}  // namespace velmo::backend
