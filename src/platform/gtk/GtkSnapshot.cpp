/*
 * Renders the window with its own GSK renderer into a texture and saves it as a PNG. It also reads
 * a PNG back to get its size and a count of its distinct colours. saveWindowPicture returns
 * nullopt on success and a reason on failure.
 */
#include "platform/gtk/GtkSnapshot.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace velmo::platform {
namespace {
// Counting stops at this many colours, so facts.colours never exceeds it and a busy photo keeps
// the set bounded.
constexpr std::size_t kColourCap = 4096;
}

std::optional<std::string> saveWindowPicture(GtkWindow* window, const std::string& path) {
    if (!window)
        return std::string("there is no window");
    GtkWidget* widget = GTK_WIDGET(window);
    int width = gtk_widget_get_width(widget), height = gtk_widget_get_height(widget);
    GskRenderer* renderer = gtk_native_get_renderer(GTK_NATIVE(window));
    // A window that is not yet laid out or realized has no size or renderer to draw with.
    if (width <= 0 || height <= 0 || !renderer)
        return std::string("the window is not on screen");
    GdkPaintable* paintable = gtk_widget_paintable_new(widget);
    GtkSnapshot* snapshot = gtk_snapshot_new();
    gdk_paintable_snapshot(paintable, snapshot, width, height);
    GskRenderNode* node = gtk_snapshot_free_to_node(snapshot);
    g_object_unref(paintable);
    if (!node)
        return std::string("the window drew nothing");
    // The render area starts at the window's origin and spans its width and height.
    graphene_rect_t area = GRAPHENE_RECT_INIT(0, 0, float(width), float(height));
    GdkTexture* texture = gsk_renderer_render_texture(renderer, node, &area);
    gsk_render_node_unref(node);
    bool saved = texture && gdk_texture_save_to_png(texture, path.c_str());
    if (texture)
        g_object_unref(texture);
    if (!saved)
        return "could not write " + path;
    return std::nullopt;
}

std::optional<PictureFacts> pictureFacts(const std::string& path) {
    GdkTexture* texture = gdk_texture_new_from_filename(path.c_str(), nullptr);
    if (!texture)
        return std::nullopt;
    PictureFacts facts;
    facts.width = gdk_texture_get_width(texture);
    facts.height = gdk_texture_get_height(texture);
    // The download writes four bytes per pixel, so each row here is width times four bytes with no
    // padding.
    std::size_t stride = static_cast<std::size_t>(facts.width) * 4;
    std::vector<std::uint8_t> pixels(stride * static_cast<std::size_t>(facts.height));
    gdk_texture_download(texture, pixels.data(), stride);
    g_object_unref(texture);
    std::unordered_set<std::uint32_t> colours;
    for (std::size_t i = 0; i + 3 < pixels.size() && colours.size() < kColourCap; i += 4) {
        // Each pixel's four bytes pack into one 32-bit key, so two pixels count as one colour only
        // when all four bytes match.
        colours.insert(std::uint32_t(pixels[i]) | std::uint32_t(pixels[i + 1]) << 8 |
                       std::uint32_t(pixels[i + 2]) << 16 | std::uint32_t(pixels[i + 3]) << 24);
    }
    facts.colours = static_cast<int>(colours.size());
    return facts;
}

}  // namespace velmo::platform
