#include "desktop/PictureCompare.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdlib>
#include <memory>

namespace velmo::testing {
namespace {

struct PixbufUnref {
    void operator()(GdkPixbuf* pixbuf) const { g_object_unref(pixbuf); }
};
using Pixbuf = std::unique_ptr<GdkPixbuf, PixbufUnref>;

Pixbuf loadPicture(const std::string& path) {
    GdkPixbuf* loaded = gdk_pixbuf_new_from_file(path.c_str(), nullptr);
    if (!loaded)
        return nullptr;
    // Every picture as RGBA, whatever it was saved as.
    GdkPixbuf* rgba = gdk_pixbuf_add_alpha(loaded, FALSE, 0, 0, 0);
    g_object_unref(loaded);
    return Pixbuf(rgba);
}

}  // namespace

std::optional<PictureDifference> comparePictures(const std::string& actual,
                                                 const std::string& reference,
                                                 int channelTolerance) {
    Pixbuf a = loadPicture(actual), b = loadPicture(reference);
    if (!a || !b)
        return std::nullopt;
    PictureDifference difference;
    difference.width = gdk_pixbuf_get_width(a.get());
    difference.height = gdk_pixbuf_get_height(a.get());
    difference.referenceWidth = gdk_pixbuf_get_width(b.get());
    difference.referenceHeight = gdk_pixbuf_get_height(b.get());
    if (difference.width != difference.referenceWidth ||
        difference.height != difference.referenceHeight || difference.width == 0 ||
        difference.height == 0)
        return difference;
    const int strideA = gdk_pixbuf_get_rowstride(a.get());
    const int strideB = gdk_pixbuf_get_rowstride(b.get());
    const guchar* pixelsA = gdk_pixbuf_read_pixels(a.get());
    const guchar* pixelsB = gdk_pixbuf_read_pixels(b.get());
    long off = 0;
    for (int y = 0; y < difference.height; ++y) {
        const guchar* rowA = pixelsA + static_cast<long>(y) * strideA;
        const guchar* rowB = pixelsB + static_cast<long>(y) * strideB;
        for (int x = 0; x < difference.width * 4; x += 4) {
            for (int channel = 0; channel < 4; ++channel) {
                if (std::abs(rowA[x + channel] - rowB[x + channel]) > channelTolerance) {
                    ++off;
                    break;
                }
            }
        }
    }
    difference.differing =
        static_cast<double>(off) / (static_cast<double>(difference.width) * difference.height);
    return difference;
}

}  // namespace velmo::testing
