#pragma once

// Text operations the share templates are built with: placeholder filling,
// lengths in UTF-16 code units (the unit tweet limits are counted in) and
// cutting a text to such a length on a whole character.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmo::sharetext {

// Replaces every occurrence of each placeholder, in the order given, by its
// value (plain text substitution).
using Replacements = std::vector<std::pair<std::string_view, std::string>>;
std::string fill(std::string text, const Replacements& replacements);

// The length of UTF-8 text in UTF-16 code units (a character outside the
// basic plane counts 2). Bytes that are not UTF-8 count 1 each.
std::size_t utf16Length(std::string_view text);

// The longest prefix of at most `units` UTF-16 code units that ends on a
// whole character: a character that needs a surrogate pair is never split.
std::string utf16Prefix(std::string_view text, std::size_t units);

// The text without white space (blanks, tabs, line breaks) at both ends.
std::string trimWhiteSpace(std::string_view text);

}  // namespace velmo::sharetext
