#pragma once

// The address a story screen loads: the template's start page with the
// page's parameters, the screen's geometry and the list it was opened from.
//
//   file:///.../index.html?history=NO&digest=d1&w=320&h=568&pd=2.0&dw=320&dh=568
//       &list=d1&list=d2&list=d3
//
// Parameters come in the dictionary's order, each value percent-encoded
// (everything but ASCII letters, digits, "-", "_" and "~"); an array gives
// one pair per element. Numbers are written without regard to the locale.

#include <string>
#include <string_view>
#include <vector>

#include "platform/Value.h"

namespace velmo {

struct PageGeometry {
    // The web view, in points (fractions are dropped).
    double width = 0;
    double height = 0;
    // The screen's scale factor ("pd", one decimal).
    double scale = 1;
    // The main screen, in points.
    double screenWidth = 0;
    double screenHeight = 0;
};

std::string pageAddress(std::string_view startPage, const Dictionary& parameters,
                        const PageGeometry& geometry, const std::vector<std::string>& swipeList);

}  // namespace velmo
