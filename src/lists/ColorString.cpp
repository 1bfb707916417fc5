/*
 * Turns colour text from the configuration into a ui::Color. A name found in a fixed table of
 * stock colours wins; otherwise 6 or 8 hex digits are read two at a time into red, green, blue and
 * alpha.
 */
#include "lists/ColorString.h"

#include <array>
#include <string>
#include <utility>

#include "platform/PercentEncoding.h"

namespace velmo::color_string {
std::optional<ui::Color> namedColor(std::string_view name) {
    static const std::array<std::pair<std::string_view, ui::Color>, 15> kStock{{
        {"blackColor", {0, 0, 0, 1}},
        {"darkGrayColor", {1.0 / 3, 1.0 / 3, 1.0 / 3, 1}},
        {"lightGrayColor", {2.0 / 3, 2.0 / 3, 2.0 / 3, 1}},
        {"whiteColor", {1, 1, 1, 1}},
        {"grayColor", {0.5, 0.5, 0.5, 1}},
        {"redColor", {1, 0, 0, 1}},
        {"greenColor", {0, 1, 0, 1}},
        {"blueColor", {0, 0, 1, 1}},
        {"cyanColor", {0, 1, 1, 1}},
        {"yellowColor", {1, 1, 0, 1}},
        {"magentaColor", {1, 0, 1, 1}},
        {"orangeColor", {1, 0.5, 0, 1}},
        {"purpleColor", {0.5, 0, 0.5, 1}},
        {"brownColor", {0.6, 0.4, 0.2, 1}},
        {"clearColor", {0, 0, 0, 0}},
    }};
    for (const auto& [stockName, color] : kStock) {
        if (stockName == name)
            return color;
    }
    return std::nullopt;
}

ui::Color parse(std::string_view text) {
    // Names are matched before the "#" is stripped, so "#redColor" is read as digits and comes out
    // black.
    if (auto stock = namedColor(text))
        return *stock;
    if (!text.empty() && text.front() == '#')
        text.remove_prefix(1);
    const ui::Color black{0, 0, 0, 1};
    // Any other length, the empty string included, gives opaque black.
    if (text.size() != 6 && text.size() != 8)
        return black;
    std::array<double, 4> channels{0, 0, 0, 1};
    // For "#FF8000", red is 255/255 = 1, green is 128/255 ≈ 0.502 and blue is 0. With six digits
    // the loop runs three times, so alpha keeps its 1.
    for (std::size_t pair = 0; pair * 2 < text.size(); ++pair) {
        const int high = platform::hexDigitValue(text[pair * 2]);
        const int low = platform::hexDigitValue(text[pair * 2 + 1]);
        // A digit that is not hexadecimal spoils the whole colour.
        if (high < 0 || low < 0)
            return black;
        channels[pair] = (high * 16 + low) / 255.0;
    }
    return ui::Color{channels[0], channels[1], channels[2], channels[3]};
}

}  // namespace velmo::color_string
