#pragma once

// A minimal PNG encoder for the pictures the backend makes up: 8-bit RGB,
// no interlacing, one IDAT chunk compressed with zlib.

#include <cstdint>
#include <string>
#include <vector>

namespace velmo::backend {

// `rgb` holds width * height pixels of three bytes each, row after row from
// the top. Throws std::invalid_argument when the sizes do not match.
std::string encodePng(int width, int height, const std::vector<std::uint8_t>& rgb);

}  // namespace velmo::backend
