#pragma once

// Synthesised content of any size for benchmarks and load tests: keeps the
// feeds and pages of a content description and replaces their items with
// generated stories, videos and tweets. The same seed and count always give
// the same content, on every machine.

#include <cstddef>
#include <cstdint>

#include "configdb/ConfigContent.h"

namespace velmo::configdb {

// Replaces the items of every feed with `itemCount` generated items in all
// (articles, videos and tweets, more videos in the shows), spreading their
// publication times over about ninety days. Titles are unique, so lists that
// group by title keep every row.
void fillWithSampleItems(ContentSource& source, std::size_t itemCount, std::uint64_t seed);

}  // namespace velmo::configdb
