// velmo-artwork: draws the artwork the screens need into a bundle directory,
// so the repository holds no outside images:
//   menu_load1.png ... menu_load13.png  the loading screen's progress frames
//   icons/velmo.png, icons/velmo.svg    the application icon (256 x 256, and scalable)
//   settings_<stem>_rest.png, _press.png the settings rows' pictures (88 x 88)
// and, from the SVG sources beside this file (SvgPictures.h), the radial
// menu's pictures and the first-use help pages.
// Usage: velmo-artwork --out DIR --svg SOURCES

#include <cairo-svg.h>
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "SvgPictures.h"

namespace {

constexpr int kFrames = 13;
constexpr double kPi = 3.14159265358979323846;

struct Colour {
    double r, g, b;
};
constexpr Colour kNavy{0.055, 0.165, 0.278};
constexpr Colour kAccent{0.961, 0.651, 0.137};

void setColour(cairo_t* cr, Colour c, double alpha = 1.0) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// The brand mark: a "V" of two rounded strokes with a dot over its right arm.
void drawMark(cairo_t* cr, double cx, double cy, double size, Colour stroke) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, size * 0.16);
    setColour(cr, stroke);
    cairo_move_to(cr, cx - size * 0.38, cy - size * 0.30);
    cairo_line_to(cr, cx, cy + size * 0.34);
    cairo_line_to(cr, cx + size * 0.30, cy - size * 0.16);
    cairo_stroke(cr);
    setColour(cr, kAccent);
    cairo_arc(cr, cx + size * 0.38, cy - size * 0.36, size * 0.09, 0, 2 * kPi);
    cairo_fill(cr);
}

bool writeFrame(const std::filesystem::path& path, int frame) {
    const int side = 320;  // drawn at twice the 160-point size
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
    cairo_t* cr = cairo_create(surface);
    double c = side / 2.0, radius = side * 0.40;

    // The track, then the part of it the download has covered.
    cairo_set_line_width(cr, side * 0.05);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
    cairo_arc(cr, c, c, radius, 0, 2 * kPi);
    cairo_stroke(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColour(cr, kAccent);
    double start = -kPi / 2;
    cairo_arc(cr, c, c, radius, start, start + 2 * kPi * frame / kFrames);
    cairo_stroke(cr);
    // One tick per frame, lit up to this one.
    for (int i = 0; i < kFrames; ++i) {
        double angle = start + 2 * kPi * (i + 0.5) / kFrames;
        cairo_set_source_rgba(cr, 1, 1, 1, i < frame ? 0.95 : 0.25);
        cairo_arc(cr, c + std::cos(angle) * radius * 0.80, c + std::sin(angle) * radius * 0.80,
                  side * 0.012, 0, 2 * kPi);
        cairo_fill(cr);
    }
    drawMark(cr, c, c, side * 0.42, Colour{1, 1, 1});

    cairo_destroy(cr);
    bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

// A square of the side, inset on every edge, with rounded corners, as the
// current path.
void roundedSquare(cairo_t* cr, double side, double inset, double radius) {
    double edge = side - 2 * inset;
    cairo_new_sub_path(cr);
    cairo_arc(cr, inset + edge - radius, inset + radius, radius, -kPi / 2, 0);
    cairo_arc(cr, inset + edge - radius, inset + edge - radius, radius, 0, kPi / 2);
    cairo_arc(cr, inset + radius, inset + edge - radius, radius, kPi / 2, kPi);
    cairo_arc(cr, inset + radius, inset + radius, radius, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void drawIcon(cairo_t* cr, int side) {
    roundedSquare(cr, side, side * 0.04, side * 0.2);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, side);
    cairo_pattern_add_color_stop_rgb(gradient, 0, 0.11, 0.30, 0.50);
    cairo_pattern_add_color_stop_rgb(gradient, 1, kNavy.r, kNavy.g, kNavy.b);
    cairo_set_source(cr, gradient);
    cairo_fill(cr);
    cairo_pattern_destroy(gradient);
    drawMark(cr, side / 2.0, side / 2.0 + side * 0.03, side * 0.62, Colour{1, 1, 1});
}

// The icon as a 256-pixel picture and as a scalable drawing (for the
// desktop's icon theme).
bool writeIcon(const std::filesystem::path& png, const std::filesystem::path& svg) {
    const int side = 256;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
    cairo_t* cr = cairo_create(surface);
    drawIcon(cr, side);
    cairo_destroy(cr);
    bool ok = cairo_surface_write_to_png(surface, png.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);

    cairo_surface_t* scalable = cairo_svg_surface_create(svg.c_str(), side, side);
    cr = cairo_create(scalable);
    drawIcon(cr, side);
    cairo_destroy(cr);
    cairo_surface_finish(scalable);
    ok = ok && cairo_surface_status(scalable) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(scalable);
    return ok;
}

// The settings rows' pictures: a rounded square with the row's letter, the
// accent colour when pressed, and a green dot for a signed-in service.
struct SettingsPicture {
    const char* stem;
    const char* letter;
};
constexpr SettingsPicture kSettingsPictures[] = {
    {"facebook_logged_in", "f"},
    {"facebook_logged_out", "f"},
    {"twitter_logged_in", "t"},
    {"twitter_logged_out", "t"},
    {"emailtome_logged_in", "@"},
    {"emailtome_logged_out", "@"},
    {"instapaper_logged_in", "I"},
    {"instapaper_logged_out", "I"},
    {"pocket_logged_in", "P"},
    {"pocket_logged_out", "P"},
    {"about_partner", "i"},
    {"about_qenvo", "Q"},
    {"send_feedback", "F"},
    {"whats_new", "?"},
    {"color_theme", "C"},
    {"breaking_news", "!"},
    {"weather", "W"},
    {"sounds", "S"},
};

bool writeSettingsPicture(const std::filesystem::path& path, const SettingsPicture& picture,
                          bool pressed) {
    const int side = 88;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
    cairo_t* cr = cairo_create(surface);
    roundedSquare(cr, side, side * 0.06, side * 0.22);
    setColour(cr, pressed ? kAccent : kNavy);
    cairo_fill(cr);

    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, side * 0.46);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, picture.letter, &extents);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, side / 2.0 - extents.width / 2 - extents.x_bearing,
                  side / 2.0 - extents.height / 2 - extents.y_bearing);
    cairo_show_text(cr, picture.letter);

    std::string stem = picture.stem;
    if (stem.ends_with("_logged_in")) {
        cairo_set_source_rgb(cr, 0.30, 0.78, 0.40);
        cairo_arc(cr, side * 0.78, side * 0.78, side * 0.11, 0, 2 * kPi);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 || std::string(argv[1]) != "--out" || std::string(argv[3]) != "--svg") {
        std::fputs("usage: velmo-artwork --out DIR --svg SOURCES\n", stderr);
        return 2;
    }
    std::filesystem::path out = argv[2];
    std::filesystem::path sources = argv[4];
    std::error_code error;
    std::filesystem::create_directories(out / "icons", error);
    if (error) {
        std::fprintf(stderr, "velmo-artwork: cannot create %s\n", out.c_str());
        return 1;
    }
    for (int frame = 1; frame <= kFrames; ++frame) {
        auto path = out / ("menu_load" + std::to_string(frame) + ".png");
        if (!writeFrame(path, frame)) {
            std::fprintf(stderr, "velmo-artwork: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    for (const auto& picture : kSettingsPictures) {
        for (bool pressed : {false, true}) {
            auto path = out / (std::string("settings_") + picture.stem +
                               (pressed ? "_press.png" : "_rest.png"));
            if (!writeSettingsPicture(path, picture, pressed)) {
                std::fprintf(stderr, "velmo-artwork: cannot write %s\n", path.c_str());
                return 1;
            }
        }
    }
    if (!writeIcon(out / "icons" / "velmo.png", out / "icons" / "velmo.svg")) {
        std::fputs("velmo-artwork: cannot write the icon\n", stderr);
        return 1;
    }
    return velmo::artwork::writeSvgPictures(sources, out) ? 0 : 1;
}
