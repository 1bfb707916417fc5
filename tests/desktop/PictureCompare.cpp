#include "desktop/PictureCompare.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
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
                                                 const std::string& reference, int channelTolerance,
                                                 int block) {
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
    block = std::max(block, 1);
    long off = 0, squares = 0;
    for (int top = 0; top < difference.height; top += block) {
        for (int left = 0; left < difference.width; left += block) {
            int sums[2][4] = {};
            for (int y = top; y < std::min(top + block, difference.height); ++y) {
                for (int x = left; x < std::min(left + block, difference.width); ++x) {
                    for (int channel = 0; channel < 4; ++channel) {
                        sums[0][channel] +=
                            pixelsA[static_cast<long>(y) * strideA + x * 4 + channel];
                        sums[1][channel] +=
                            pixelsB[static_cast<long>(y) * strideB + x * 4 + channel];
                    }
                }
            }
            const int count = (std::min(top + block, difference.height) - top) *
                              (std::min(left + block, difference.width) - left);
            ++squares;
            for (int channel = 0; channel < 4; ++channel) {
                if (std::abs(sums[0][channel] - sums[1][channel]) > channelTolerance * count) {
                    ++off;
                    break;
                }
            }
        }
    }
    difference.differing = static_cast<double>(off) / static_cast<double>(squares);
    return difference;
}

}  // namespace velmo::testing
