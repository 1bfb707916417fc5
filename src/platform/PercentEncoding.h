// Percent-encoding of URL pieces, shared by every layer that builds or
// reads addresses.

#pragma once

#include <string>
#include <string_view>

namespace velmo::platform {

// The value of a hexadecimal digit (either case); -1 for any other character.
int hexDigitValue(char c);

// Every byte that `plain` does not keep becomes "%XX" (upper-case hex).
std::string percentEncode(std::string_view text, bool (*plain)(unsigned char byte));

// The unreserved characters of a URL: ASCII letters, digits, "-", ".", "_"
// and "~".
bool isUnreservedInURL(unsigned char byte);

// A query value: the UTF-8 bytes of all but the unreserved characters
// percent-encoded.
std::string percentEncodeQueryValue(std::string_view value);

// Each "%XX" turned back into its byte; a "%" without two hex digits after
// it stays as it is. The result is bytes, not checked as UTF-8.
std::string percentDecode(std::string_view text);

}  // namespace velmo::platform
