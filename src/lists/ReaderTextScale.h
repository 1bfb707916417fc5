#pragma once

// One text size for the reader: the size chosen on a story page (its A- and
// A+ buttons, from 14 to 26 points, 16 at first) scales the lists' text by
// the same factor.

namespace velmo {

// The chosen size over the page's first size: 1 when nothing (or nothing
// readable) was chosen; always within 14/16 and 26/16.
double readerTextScale();

}  // namespace velmo
