#pragma once

// Version strings compared as a person reads them: runs of digits compare
// as numbers ("4.10" is newer than "4.9"), everything else character by
// character, and a string that is a prefix of the other is the older one.

#include <string_view>

namespace velmo {

// Negative when a is older than b, 0 when they are the same, positive when
// a is newer.
int compareVersionStrings(std::string_view a, std::string_view b);

}  // namespace velmo
