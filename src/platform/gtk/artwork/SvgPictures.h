#pragma once

// The pictures drawn from SVG sources (the radial menu's buttons and
// backgrounds, the first-use help pages over a picture of the list screen),
// rendered to PNG with the names the screens ask for.

#include <filesystem>

namespace velmo::artwork {

// Renders every picture from the sources in `sources` into `out`; false
// (with a message on standard error) when one cannot be read or written.
bool writeSvgPictures(const std::filesystem::path& sources, const std::filesystem::path& out);

}  // namespace velmo::artwork
