#pragma once

// Compares a screenshot with its committed reference: the same size, and
// few places that differ by more than a small amount in any channel. The
// pictures are compared as averages of `block` x `block` squares, so that
// text drawn a shade apart (another machine's anti-aliasing) weighs little
// while a changed screen still shows.

#include <optional>
#include <string>

namespace velmo::testing {

struct PictureDifference {
    int width = 0, height = 0;
    int referenceWidth = 0, referenceHeight = 0;
    // The share of squares (0 to 1) with a channel off by more than the
    // tolerance; 1 when the sizes differ.
    double differing = 1;
};

// None when either file does not decode as a picture.
std::optional<PictureDifference> comparePictures(const std::string& actual,
                                                 const std::string& reference,
                                                 int channelTolerance = 40, int block = 2);

}  // namespace velmo::testing
