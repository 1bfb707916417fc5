#pragma once

// Colours written in the configuration: the name of one of the platform's
// stock colours ("redColor", "clearColor", ...) or 6 or 8 hexadecimal
// digits, with or without a leading "#", read as red, green, blue and
// (optionally) alpha pairs. Anything else reads as black.

#include <optional>
#include <string_view>

#include "platform/ui/View.h"

namespace velmo::color_string {

// The stock colour of that name, when the platform has one.
std::optional<ui::Color> namedColor(std::string_view name);

ui::Color parse(std::string_view text);

// The grey of the given level (0-255) at an alpha (0-1).
inline ui::Color grey(int level, double alpha = 1) {
    const double value = level / 255.0;
    return ui::Color{value, value, value, alpha};
}

}  // namespace velmo::color_string
