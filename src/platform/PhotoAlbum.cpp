/*
 * Saves bytes as picture files in the album directory. The extension comes from the bytes' first
 * bytes, and the name is the first one no existing file uses. Each saved path is listed for this
 * run.
 */
#include "platform/PhotoAlbum.h"

#include "platform/AppContext.h"
#include "platform/Bundle.h"
#include "platform/Files.h"
#include "platform/Platform.h"

namespace velmo::platform {

PhotoAlbum& PhotoAlbum::shared() {
    return AppContext::current().get<PhotoAlbum>();
}

std::string PhotoAlbum::directory() const {
    // An empty setting means the default, so setDirectory("") returns to it.
    return directory_.empty() ? current().directories().documents() + "/Pictures" : directory_;
}

std::optional<std::string> pictureExtension(const std::string& bytes) {
    if (bytes.starts_with("\xFF\xD8\xFF"))
        return "jpg";
    if (bytes.starts_with("\x89PNG\r\n\x1A\n"))
        return "png";
    if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a"))
        return "gif";
    return std::nullopt;
}

std::optional<std::string> PhotoAlbum::save(const std::string& bytes) {
    auto extension = pictureExtension(bytes);
    if (!extension)
        return std::string("The data is not a picture.");
    std::string folder = directory();
    if (!files::createDirectories(folder))
        return "The photo album " + folder + " cannot be written.";
    // A new name each time, never over a picture already there.
    for (int number = 1;; ++number) {
        // Numbers are tried from 1 upward, and the extension is part of the check. With "Velmo
        // 1.jpg" and "Velmo 2.jpg" present, a JPEG becomes "Velmo 3.jpg", but a PNG becomes "Velmo
        // 1.png".
        std::string path = folder + "/Velmo " + std::to_string(number) + "." + *extension;
        if (files::exists(path))
            continue;
        if (!files::writeAtomically(path, bytes))
            return "The picture could not be written to " + path + ".";
        saved_.push_back(path);
        return std::nullopt;
    }
}

}  // namespace velmo::platform
