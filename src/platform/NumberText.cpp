/*
 * Reads numbers and flags from the front of a string and writes doubles and integers through
 * charconv, so the process locale never applies. Each reader first passes skipBlanksAndSign over
 * leading blanks and one sign, then scans the digits by hand. leadingDouble hands only the scanned
 * span, without its sign, to from_chars and applies the sign afterwards.
 */
#include "platform/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace velmo::numbertext {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Skips leading blanks and one sign; answers whether the sign was a minus.
bool skipBlanksAndSign(std::string_view text, std::size_t& i) {
    while (i < text.size() && isBlank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    return negative;
}

}  // namespace

std::int64_t leadingInteger(std::string_view text) {
    std::size_t i = 0;
    const bool negative = skipBlanksAndSign(text, i);
    // Accumulated as a negative number so INT64_MIN is reachable.
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    bool overflow = false;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        const int digit = text[i] - '0';
        // Checks that value * 10 - digit stays at or above kMin; the integer division rounds
        // toward zero, which is the ceiling for these negative numbers, so the bound is exact.
        if (!overflow && (value < (kMin + digit) / 10)) {
            overflow = true;
        }
        if (!overflow) {
            value = value * 10 - digit;
        }
    }
    if (overflow) {
        return negative ? kMin : std::numeric_limits<std::int64_t>::max();
    }
    if (negative) {
        return value;
    }
    // Example: "9223372036854775808" accumulates exactly kMin, which has no positive counterpart,
    // so it clamps to the maximum, while "-9223372036854775808" returns kMin unchanged.
    return value == kMin ? std::numeric_limits<std::int64_t>::max() : -value;
}

double leadingDouble(std::string_view text) {
    std::size_t i = 0;
    const bool negative = skipBlanksAndSign(text, i);
    const std::size_t start = i;

    // Integer digits, then an optional fraction; the decimal exponent of the
    // first significant digit is tracked to tell overflow from underflow.
    std::size_t digits = 0;
    // Decimal exponent of the first significant digit. Example: "0.001e5" leaves the integer '0'
    // uncounted, the two fraction zeros bring it to -2, and the exponent adds 5, giving 3.
    long long magnitude = 0;
    bool seenSignificant = false;
    for (; i < text.size() && isDigit(text[i]); ++i, ++digits) {
        if (seenSignificant || text[i] != '0') {
            seenSignificant = true;
            ++magnitude;
        }
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (; i < text.size() && isDigit(text[i]); ++i, ++digits) {
            if (!seenSignificant) {
                if (text[i] != '0') {
                    seenSignificant = true;
                } else {
                    --magnitude;
                }
            }
        }
    }
    // Text with no digits at all, such as "-" or ".", reads as 0.
    if (digits == 0) {
        return 0;
    }
    std::size_t end = i;
    // An 'e' with no digits after it, as in "2e", stays outside the span, so only "2" is parsed.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool negativeExponent = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            negativeExponent = text[j] == '-';
            ++j;
        }
        if (j < text.size() && isDigit(text[j])) {
            long long exponent = 0;
            for (; j < text.size() && isDigit(text[j]); ++j) {
                // Digits past this bound are still consumed but no longer added, so the sum cannot
                // overflow; its size only decides between overflow and underflow.
                if (exponent < 1'000'000'000) {
                    exponent = exponent * 10 + (text[j] - '0');
                }
            }
            magnitude += negativeExponent ? -exponent : exponent;
            end = j;
        }
    }
    // When every digit is zero, the result is a zero that keeps the sign: "-0.0" gives -0.0.
    if (!seenSignificant) {
        return negative ? -0.0 : 0.0;
    }

    double value = 0;
    const char* first = text.data() + start;
    const char* last = text.data() + end;
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    // Out of range, magnitude picks the side. "1e400" has magnitude 401 and gives the largest
    // double; "1e-400" has -399 and gives 0.
    if (result.ec == std::errc::result_out_of_range || !std::isfinite(value)) {
        value = magnitude > 0 ? std::numeric_limits<double>::max() : 0.0;
    } else if (result.ec != std::errc()) {
        value = 0;
    }
    return negative ? -value : value;
}

bool flagFromText(std::string_view text) {
    std::size_t i = 0;
    // The sign is skipped and ignored, so "-1" is true.
    skipBlanksAndSign(text, i);
    while (i < text.size() && text[i] == '0') {
        ++i;
    }
    // Empty, blank or all-zero text such as "000" is false. "0.5" is false too, since a '.'
    // follows the zeros.
    if (i == text.size()) {
        return false;
    }
    const char c = text[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

std::string formatDouble(double value) {
    // Plain digits across the range scripts write that way (1e-6 up to 1e21),
    // so a date or a count never comes out as "1.6e+09".
    const double magnitude = std::fabs(value);
    // Example: 1.6e9 falls in the range and is written in fixed form as "1600000000"; 1e21 falls
    // outside and is written "1e+21".
    const bool plain = magnitude == 0 || (magnitude >= 1e-6 && magnitude < 1e21);
    char buffer[64];
    const auto result =
        plain ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
              : std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string formatInteger(std::int64_t value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace velmo::numbertext
