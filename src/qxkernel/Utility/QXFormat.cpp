/*
 * Expands a printf-like pattern into text, rendering each conversion from the next argument
 * according to that argument's kind. formatWith walks the pattern, copies plain characters, turns
 * "%%" into "%", and reads flags, width, precision and length letters into a Conversion. convert
 * then renders the argument and pads it to the width. Numbers go through std::to_chars, so the
 * process locale never changes them. A conversion it does not know, or one with no argument left,
 * is copied into the output as written.
 */
#include "qxkernel/Utility/QXFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace velmo::format_detail {

namespace {

// One parsed conversion. formatWith caps width and precision at 4096, and a precision of -1 means
// none was given.
struct Conversion {
    bool leftAlign = false;
    bool plusSign = false;
    bool zeroPad = false;
    std::size_t width = 0;
    int precision = -1;  // none given
    char type = '\0';
};

// Only these letters end a conversion; any other letter makes formatWith copy the conversion's
// text unchanged.
bool isConversionType(char c) {
    return std::string_view("@sdiuxXfFeEgGc").find(c) != std::string_view::npos;
}

std::string decimal(std::uint64_t value) {
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// std::to_chars writes base-16 digits in lower case, so upper case is made afterwards: 255 gives
// "ff", then "FF".
std::string hexadecimal(std::uint64_t value, bool upper) {
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, 16);
    std::string text(buffer, result.ptr);
    if (upper) {
        for (char& c : text) {
            if (c >= 'a' && c <= 'f')
                c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

// Callers pass the magnitude and add the sign themselves. Precision defaults to 6 and is capped at
// 60, so the widest fixed output (a double near 1.8e308 has 309 digits before the point, plus 61
// more) fits in the 400-byte buffer.
std::string real(double value, char type, int precision) {
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    if (precision < 0)
        precision = 6;
    precision = std::min(precision, 60);
    std::chars_format style = std::chars_format::fixed;
    if (type == 'e' || type == 'E')
        style = std::chars_format::scientific;
    if (type == 'g' || type == 'G')
        style = std::chars_format::general;
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, style, precision);
    // A to_chars error (no room) is written as "nan" instead of throwing.
    if (result.ec != std::errc())
        return "nan";
    std::string text(buffer, result.ptr);
    if (type == 'E' || type == 'G') {
        for (char& c : text) {
            if (c == 'e')
                c = 'E';
        }
    }
    return text;
}

// Shortest text that reads back the same number, for "%@" of a real.
std::string shortestReal(double value) {
    // NaN and infinities go through real so they read "nan", "inf" and "-inf", as the printf-style
    // conversions do.
    if (std::isnan(value) || std::isinf(value))
        return real(value, 'f', 0);
    char buffer[64];
    // std::to_chars with no format or precision gives the shortest text that reads back to the
    // same double, e.g. 0.1 gives "0.1".
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Reals truncate toward zero (3.9 gives 3) and clamp near the int64 limits, because casting an
// out-of-range double is undefined.
std::int64_t asSigned(const Argument& a) {
    switch (a.kind) {
        case Argument::Kind::Signed:
            return a.integer;
        case Argument::Kind::Unsigned:
            return static_cast<std::int64_t>(a.unsignedInteger);
        case Argument::Kind::Real:
            // Only NaN compares unequal to itself, so NaN becomes 0.
            if (!(a.real == a.real))
                return 0;
            if (a.real >= 9.2e18)
                return INT64_MAX;
            if (a.real <= -9.2e18)
                return INT64_MIN;
            return static_cast<std::int64_t>(a.real);
        case Argument::Kind::Text:
            break;
    }
    return 0;
}

double asReal(const Argument& a) {
    switch (a.kind) {
        case Argument::Kind::Signed:
            return static_cast<double>(a.integer);
        case Argument::Kind::Unsigned:
            return static_cast<double>(a.unsignedInteger);
        case Argument::Kind::Real:
            return a.real;
        case Argument::Kind::Text:
            break;
    }
    return 0;
}

// The argument as text when the conversion is for text, or when the argument
// is text whatever the conversion (type-directed, never a reinterpretation).
std::string asText(const Argument& a) {
    switch (a.kind) {
        case Argument::Kind::Signed: {
            // Negating in unsigned arithmetic keeps INT64_MIN in range: 0 minus its unsigned value
            // gives 9223372036854775808.
            std::string digits = decimal(a.integer < 0 ? 0 - static_cast<std::uint64_t>(a.integer)
                                                       : static_cast<std::uint64_t>(a.integer));
            return a.integer < 0 ? "-" + digits : digits;
        }
        case Argument::Kind::Unsigned:
            return decimal(a.unsignedInteger);
        case Argument::Kind::Real:
            return shortestReal(a.real);
        case Argument::Kind::Text:
            break;
    }
    return a.text;
}

// A Text argument given to a numeric or %c conversion comes back unpadded (%c keeps its first
// character). The sign is kept apart from the digits so zero padding goes between them: "%05d" of
// -42 has length 3 and pad 2, giving "-0042".
std::string convert(const Conversion& c, const Argument& a) {
    bool numeric = a.kind != Argument::Kind::Text;
    std::string body;
    bool negative = false;
    switch (c.type) {
        case 'd':
        case 'i': {
            if (!numeric)
                return a.text;
            std::int64_t v = asSigned(a);
            negative = v < 0;
            body = decimal(negative ? 0 - static_cast<std::uint64_t>(v)
                                    : static_cast<std::uint64_t>(v));
            break;
        }
        case 'u':
        case 'x':
        case 'X': {
            if (!numeric)
                return a.text;
            // Signed and real values are taken as their two's-complement bits, so -1 with "%x"
            // gives "ffffffffffffffff".
            std::uint64_t v = a.kind == Argument::Kind::Unsigned
                                  ? a.unsignedInteger
                                  : static_cast<std::uint64_t>(asSigned(a));
            body = c.type == 'u' ? decimal(v) : hexadecimal(v, c.type == 'X');
            break;
        }
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G': {
            if (!numeric)
                return a.text;
            double v = asReal(a);
            // signbit catches -0.0 as well, so it prints as "-0.000000"; real receives the
            // magnitude.
            negative = std::signbit(v) && !std::isnan(v);
            body = real(negative ? -v : v, c.type, c.precision);
            break;
        }
        case 'c':
            // A number gives the character with its low byte.
            if (numeric)
                return std::string(1, static_cast<char>(asSigned(a)));
            return a.text.substr(0, 1);
        default: {  // '@' and 's'
            std::string text = asText(a);
            // Precision cuts text by bytes: "%.3s" of "abcdef" gives "abc".
            if (c.precision >= 0 && text.size() > static_cast<std::size_t>(c.precision)) {
                text.resize(static_cast<std::size_t>(c.precision));
            }
            // Text never gets a "+" or zero padding, even when the argument was a number.
            numeric = false;
            body = std::move(text);
            break;
        }
    }
    // "+" is added only for numeric conversions that asked for it; a negative value always gets
    // "-".
    std::string sign = negative ? "-" : (numeric && c.plusSign ? "+" : "");
    std::size_t length = sign.size() + body.size();
    if (length >= c.width)
        return sign + body;
    std::size_t pad = c.width - length;
    if (c.leftAlign)
        return sign + body + std::string(pad, ' ');
    if (c.zeroPad && numeric)
        return sign + std::string(pad, '0') + body;
    return std::string(pad, ' ') + sign + body;
}

}  // namespace

// Bool and Integer both become Signed through intValue and Real stays a double; every other type
// is carried as its stringValue text.
Argument valueArgument(const Value& value) {
    Argument a;
    switch (value.type()) {
        case Value::Type::Bool:
        case Value::Type::Integer:
            a.kind = Argument::Kind::Signed;
            a.integer = value.intValue();
            break;
        case Value::Type::Real:
            a.kind = Argument::Kind::Real;
            a.real = value.doubleValue();
            break;
        default:
            a.text = value.stringValue();
            break;
    }
    return a;
}

std::string formatWith(std::string_view pattern, std::initializer_list<Argument> arguments) {
    std::string out;
    out.reserve(pattern.size() + 16 * arguments.size());
    // Arguments are used in order, one per conversion; once they run out, later conversions are
    // copied as text.
    const Argument* next = arguments.begin();
    std::size_t i = 0;
    while (i < pattern.size()) {
        char ch = pattern[i];
        if (ch != '%') {
            out += ch;
            ++i;
            continue;
        }
        // "%%" is handled before any parsing, so it never uses an argument.
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        std::size_t start = i++;
        Conversion c;
        for (; i < pattern.size(); ++i) {
            char f = pattern[i];
            if (f == '-') {
                c.leftAlign = true;
            } else if (f == '+') {
                c.plusSign = true;
            } else if (f == '0') {
                c.zeroPad = true;
            } else if (f != ' ' && f != '#') {
                break;
            }
        }
        while (i < pattern.size() && pattern[i] >= '0' && pattern[i] <= '9') {
            // Width is capped at 4096, so "%99999d" pads to 4096 at most.
            c.width = std::min<std::size_t>(
                c.width * 10 + static_cast<std::size_t>(pattern[i] - '0'), 4096);
            ++i;
        }
        if (i < pattern.size() && pattern[i] == '.') {
            ++i;
            // A "." with no digits after it means precision 0.
            c.precision = 0;
            while (i < pattern.size() && pattern[i] >= '0' && pattern[i] <= '9') {
                c.precision = std::min(c.precision * 10 + (pattern[i] - '0'), 4096);
                ++i;
            }
        }
        // Length letters such as "l" in "%ld" are skipped, since the argument's own kind decides
        // the size.
        while (i < pattern.size() &&
               std::string_view("hlqLzjt").find(pattern[i]) != std::string_view::npos) {
            ++i;
        }
        // The copied text includes the letter that stopped parsing: "%k" stays "%k", "%d" with no
        // argument left stays "%d", and a trailing "%5" stays "%5".
        if (i >= pattern.size() || !isConversionType(pattern[i]) || next == arguments.end()) {
            // Not a conversion we know, or no argument for it: keep the text.
            std::size_t end = i < pattern.size() ? i + 1 : i;
            out.append(pattern.substr(start, end - start));
            i = end;
            continue;
        }
        c.type = pattern[i++];
        out += convert(c, *next++);
    }
    return out;
}

}  // namespace velmo::format_detail
