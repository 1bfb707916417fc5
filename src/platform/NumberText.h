#pragma once

// Numbers read from and written as text, independently of the process locale,
// the way the phone platform reads strings as numbers and flags.

#include <cstdint>
#include <string>
#include <string_view>

namespace velmo::numbertext {

// The leading integer of the text: blanks, an optional sign, digits. Anything
// after the digits is ignored; a value beyond the range is clamped; 0 when
// the text does not begin with a number.
std::int64_t leadingInteger(std::string_view text);

// The leading decimal number of the text: blanks, an optional sign, digits
// with an optional fraction and exponent. A value beyond the range is clamped
// to the largest finite double; 0 when the text does not begin with a number.
double leadingDouble(std::string_view text);

// The flag a string stands for: true when, after blanks, an optional sign and
// leading zeros, it begins with "Y", "y", "T", "t" or a digit 1-9.
bool flagFromText(std::string_view text);

// The shortest text that reads back as the same double: plain digits from
// 1e-6 up to 1e21 ("2.5", "2" for 2.0, "1600000000"), an exponent outside it
// ("1e+21", "1e-07"). Not-a-number and infinities come out as "nan", "inf".
std::string formatDouble(double value);

std::string formatInteger(std::int64_t value);

}  // namespace velmo::numbertext
