#pragma once

// Pictures of what is on screen, for the automation: the whole window as
// GTK draws it, and a measure of whether a picture shows anything.

#include <gtk/gtk.h>

#include <optional>
#include <string>

namespace velmo::platform {

struct PictureFacts {
    int width = 0;
    int height = 0;
    // Distinct colours among the pixels, counted up to a cap: a blank page
    // has one or two.
    int colours = 0;
};

// Draws the window into a PNG file; an error text on failure.
std::optional<std::string> saveWindowPicture(GtkWindow* window, const std::string& path);

// The facts of a PNG file; none when it does not decode.
std::optional<PictureFacts> pictureFacts(const std::string& path);

}  // namespace velmo::platform
