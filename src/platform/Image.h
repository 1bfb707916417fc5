#pragma once

// A decoded picture as the application hands it around: the encoded bytes
// (what a backend turns into a texture) with the size found by decoding
// them. Only bytes that decode whole (PNG, JPEG, GIF, BMP) make an image,
// so a server's error page or a body cut short never passes for a picture.
// Decoding is heavy work: call it off the main loop.

#include <memory>
#include <optional>
#include <string>

namespace velmo::platform {

struct Image {
    int width = 0;
    int height = 0;
    std::shared_ptr<const std::string> encoded;

    // None when the bytes are not a picture of a known format or do not
    // decode to the end.
    static std::optional<Image> decode(std::shared_ptr<const std::string> bytes);
};

}  // namespace velmo::platform
