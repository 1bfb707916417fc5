#pragma once

// A small printf-like text builder for messages of our own: the pattern is a
// character-array literal from our code, never outside text. Conversions are
// chosen by the argument's C++ type, so a mismatched pattern can only give odd
// text, never read memory it should not. Numbers are written independently of
// the process locale.
//
//   velmo::format("Insert failed: %@", message)
//   velmo::format("pd=%1.1f", density)
//
// Understood: "%@" and "%s" (any argument as text), "%d" "%i" "%ld" ...
// (integers), "%u", "%x" "%X", "%f" "%e" "%g" (with precision), "%c", "%%";
// flags "-", "+", "0" and a width. A conversion without an argument left is
// copied as it is.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/Value.h"

namespace velmo {

namespace format_detail {

struct Argument {
    enum class Kind { Signed, Unsigned, Real, Text };
    Kind kind = Kind::Text;
    std::int64_t integer = 0;
    std::uint64_t unsignedInteger = 0;
    double real = 0;
    std::string text;
};

Argument valueArgument(const Value& value);

template <typename T>
Argument argument(const T& value) {
    Argument a;
    if constexpr (std::is_same_v<T, bool>) {
        a.kind = Argument::Kind::Signed;
        a.integer = value ? 1 : 0;
    } else if constexpr (std::is_same_v<T, char>) {
        a.text = std::string(1, value);
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        a.kind = Argument::Kind::Signed;
        a.integer = static_cast<std::int64_t>(value);
    } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
        if constexpr (std::is_enum_v<T>) {
            a.kind = Argument::Kind::Signed;
            a.integer = static_cast<std::int64_t>(value);
        } else {
            a.kind = Argument::Kind::Unsigned;
            a.unsignedInteger = static_cast<std::uint64_t>(value);
        }
    } else if constexpr (std::is_floating_point_v<T>) {
        a.kind = Argument::Kind::Real;
        a.real = static_cast<double>(value);
    } else if constexpr (std::is_same_v<T, Value>) {
        a = valueArgument(value);
    } else {
        static_assert(std::is_convertible_v<const T&, std::string_view>,
                      "velmo::format takes numbers, text and Values");
        a.text = std::string(std::string_view(value));
    }
    return a;
}

std::string formatWith(std::string_view pattern, std::initializer_list<Argument> arguments);

}  // namespace format_detail

template <std::size_t N, typename... Args>
std::string format(const char (&pattern)[N], const Args&... args) {
    // A pattern array is a literal; stop at its first NUL all the same.
    std::size_t length = 0;
    while (length < N && pattern[length] != '\0')
        ++length;
    return format_detail::formatWith(std::string_view(pattern, length),
                                     {format_detail::argument(args)...});
}

}  // namespace velmo
