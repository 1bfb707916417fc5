/*
 * Renders the radial menu's pictures and the help pages from SVG files under the sources directory
 * into PNG files in the output directory. Each source is read whole and recoloured where needed by
 * replacing one colour string with another. gdk-pixbuf then scales it to a fixed size, stretched
 * rather than fitted. The ring comes first, then the help pages, and the first file that cannot be
 * read or drawn stops the run with a message on standard error.
 */
#include "SvgPictures.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace velmo::artwork {
namespace {

// The pictograms are white strokes; pressed, they turn the menu's dark blue
// on the highlighted (amber) button.
constexpr std::string_view kStroke = "#ffffff";
constexpr std::string_view kPressedStroke = "#1d2430";
// The background's glow colour, and the shows' own.
constexpr std::string_view kTopicsTint = "#2f5d8a";
constexpr std::string_view kShowsTint = "#6a3f8a";
constexpr int kButtonSide = 128;
constexpr int kBackgroundSide = 640;

struct RingPicture {
    const char* name;    // the key the menu names it by
    const char* source;  // its SVG, without ".svg"
};

// Each entry gives name_rest.png and name_press.png at 128 pixels square. For instance,
// "shows_disabled2" reads ring/shows_disabled.svg and writes shows_disabled2_rest.png and
// shows_disabled2_press.png.
constexpr RingPicture kRingPictures[] = {
    {"topstories", "topstories"},
    {"usnews", "usnews"},
    {"weather", "weather"},
    {"worldnews", "worldnews"},
    {"travel", "travel"},
    {"politics", "politics"},
    {"health", "health"},
    {"business", "business"},
    {"techscience", "techscience"},
    {"entertainment", "entertainment"},
    {"selectall", "selectall"},
    {"sports", "sports"},
    {"morningdesk", "morningdesk"},
    {"middayupdate", "middayupdate"},
    {"eveningreport", "eveningreport"},
    {"weekendjournal", "weekendjournal"},
    {"sundayforum", "sundayforum"},
    {"frontierlab", "frontierlab"},
    {"roadjournal", "roadjournal"},
    {"shows_disabled0", "shows_disabled"},
    {"shows_disabled1", "shows_disabled"},
    {"shows_disabled2", "shows_disabled"},
    {"shows_disabled3", "shows_disabled"},
    {"shows_disabled4", "shows_disabled"},
    {"topics", "topics"},
    {"shows", "shows"},
};

constexpr int kHelpPages = 8;

bool readSource(const std::filesystem::path& path, std::string& text) {
    // Read in binary so the bytes reach the renderer unchanged.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "velmo-artwork: cannot read %s\n", path.c_str());
        return false;
    }
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

std::string replacedAll(std::string text, std::string_view from, std::string_view to) {
    // The search resumes after the inserted text, so a replacement that contains the searched text
    // is not replaced again. The match is exact, so the colour must appear in the source in the
    // same case.
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

bool renderPng(const std::string& svg, int width, int height, const std::filesystem::path& out) {
    // The stream borrows the string's bytes without copying, so svg must outlive it; it is
    // released before this function returns.
    GInputStream* stream = g_memory_input_stream_new_from_data(svg.data(), svg.size(), nullptr);
    GError* error = nullptr;
    GdkPixbuf* pixbuf =
        gdk_pixbuf_new_from_stream_at_scale(stream, width, height, FALSE, nullptr, &error);
    g_object_unref(stream);
    // Either call may set error; it is reported once, then cleared.
    bool saved = pixbuf && gdk_pixbuf_save(pixbuf, out.c_str(), "png", &error, nullptr);
    if (!saved)
        std::fprintf(stderr, "velmo-artwork: cannot draw %s: %s\n", out.c_str(),
                     error ? error->message : "unknown error");
    g_clear_error(&error);
    if (pixbuf)
        g_object_unref(pixbuf);
    return saved;
}

bool writeRing(const std::filesystem::path& sources, const std::filesystem::path& out) {
    for (const auto& picture : kRingPictures) {
        std::string svg;
        if (!readSource(sources / "ring" / (std::string(picture.source) + ".svg"), svg))
            return false;
        std::string name = picture.name;
        if (!renderPng(svg, kButtonSide, kButtonSide, out / (name + "_rest.png")) ||
            !renderPng(replacedAll(svg, kStroke, kPressedStroke), kButtonSide, kButtonSide,
                       out / (name + "_press.png")))
            return false;
    }
    std::string background;
    if (!readSource(sources / "ring" / "radial_bckg.svg", background))
        return false;
    return renderPng(background, kBackgroundSide, kBackgroundSide,
                     out / "radial_topics_bckg.png") &&
           renderPng(replacedAll(background, kTopicsTint, kShowsTint), kBackgroundSide,
                     kBackgroundSide, out / "radial_shows_bckg.png");
}

bool writeHelp(const std::filesystem::path& sources, const std::filesystem::path& out) {
    // Drawn at twice the points of a phone: 320 x 568 and, for the shorter
    // phones, 320 x 480.
    std::string listView;
    if (!readSource(sources / "help" / "listview.svg", listView) ||
        !renderPng(listView, 640, 1136, out / "ftueoverlay_listview-568h.png") ||
        !renderPng(listView, 640, 960, out / "ftueoverlay_listview.png"))
        return false;
    // Page n is read from help/pagen.svg and drawn only at the taller size, to
    // ftueoverlay_n_top.png.
    for (int page = 1; page <= kHelpPages; ++page) {
        std::string svg;
        if (!readSource(sources / "help" / ("page" + std::to_string(page) + ".svg"), svg) ||
            !renderPng(svg, 640, 1136, out / ("ftueoverlay_" + std::to_string(page) + "_top.png")))
            return false;
    }
    return true;
}

}  // namespace

bool writeSvgPictures(const std::filesystem::path& sources, const std::filesystem::path& out) {
    // The && skips the help pages when the ring fails.
    return writeRing(sources, out) && writeHelp(sources, out);
}

}  // namespace velmo::artwork
