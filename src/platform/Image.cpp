#include "platform/Image.h"

#include <stb_image.h>

#include <climits>

namespace velmo::platform {

std::optional<Image> Image::decode(std::shared_ptr<const std::string> bytes) {
    if (!bytes || bytes->empty() || bytes->size() > static_cast<std::size_t>(INT_MAX))
        return std::nullopt;
    int width = 0, height = 0, channels = 0;
    // The whole picture is decoded: a header alone would let a truncated
    // body through.
    stbi_uc* pixels =
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes->data()),
                              static_cast<int>(bytes->size()), &width, &height, &channels, 0);
    if (!pixels)
        return std::nullopt;
    stbi_image_free(pixels);
    return Image{width, height, std::move(bytes)};
}

}  // namespace velmo::platform
