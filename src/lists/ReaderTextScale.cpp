/*
 * Reads the stored page font size and turns it into a scale factor for list text.
 */
#include "lists/ReaderTextScale.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/Platform.h"
#include "qxkernel/Utility/PreferenceKeys.h"

namespace velmo {
namespace {

constexpr double kPageFirstSize = 16, kPageSmallest = 14, kPageLargest = 26;

}  // namespace

double readerTextScale() {
    auto stored = platform::current().preferences().stringForKey(prefs::kPageFontSize);
    if (!stored || stored->empty())
        return 1;
    char* end = nullptr;
    const double size = std::strtod(stored->c_str(), &end);
    if (end == stored->c_str() || !std::isfinite(size))
        return 1;
    // A stored 20 gives 20 / 16 = 1.25; a stored 40 clamps to 26, giving 1.625.
    return std::clamp(size, kPageSmallest, kPageLargest) / kPageFirstSize;
}

}  // namespace velmo
