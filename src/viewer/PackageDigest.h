#pragma once

// The two digests the template package relies on: MD5 of a downloaded
// archive (its entity tag) and SHA-1 of each file the manifest lists.
// Lower-case hexadecimal text throughout. Any thread.

#include <optional>
#include <string>
#include <string_view>

#include "platform/Value.h"

namespace velmo::package_digest {

// 32 hexadecimal characters of the file's MD5; none when it cannot be read.
std::optional<std::string> md5OfFile(const std::string& path);

// 32 hexadecimal characters of the bytes' MD5.
std::string md5(std::string_view bytes);

// The 20 bytes of the SHA-1 of the bytes.
Bytes sha1(const Bytes& bytes);
Bytes sha1(std::string_view bytes);

// Lower-case hexadecimal text of the bytes.
std::string hex(const Bytes& bytes);

}  // namespace velmo::package_digest
