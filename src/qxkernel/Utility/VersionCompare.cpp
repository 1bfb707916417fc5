/*
 * Walks both strings in step. Digit runs are compared by their value as text, so runs of any
 * length are handled without overflow, and every other character is compared by its byte value.
 */
#include "qxkernel/Utility/VersionCompare.h"

#include <cctype>

namespace velmo {
namespace {

bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The run of digits at `at`, without leading zeros; `at` moves past it.
std::string_view digitRun(std::string_view text, std::size_t& at) {
    std::size_t start = at;
    while (at < text.size() && isDigit(text[at]))
        ++at;
    std::string_view run = text.substr(start, at - start);
    // One zero is always kept, so "000" becomes "0" and "01" compares equal to "1".
    while (run.size() > 1 && run.front() == '0')
        run.remove_prefix(1);
    return run;
}

}  // namespace

int compareVersionStrings(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        // Example "4.10" against "4.9": the runs "4" and "4" match, then "." matches, then the run
        // "10" (two digits) beats "9" (one digit), so the result is 1.
        if (isDigit(a[i]) && isDigit(b[j])) {
            std::string_view left = digitRun(a, i);
            std::string_view right = digitRun(b, j);
            // Without leading zeros, the longer run is the larger number.
            if (left.size() != right.size())
                return left.size() < right.size() ? -1 : 1;
            if (int order = left.compare(right); order != 0)
                return order < 0 ? -1 : 1;
            // digitRun has already moved i and j past both runs.
            continue;
        }
        if (a[i] != b[j])
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]) ? -1 : 1;
        ++i;
        ++j;
    }
    // Example "1.0" against "1": b runs out first, so a is the newer one.
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

}  // namespace velmo
