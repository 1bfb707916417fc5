#pragma once

// The pictures the media service makes up: which paths name one, and a
// picture drawn from a hash of the path, so each address always shows the
// same image and two addresses show different ones.

#include <optional>
#include <string>
#include <string_view>

namespace velmo::backend {

struct PictureKind {
    std::string kind;  // "icons", "images" or "avatars"
    int width = 0;
    int height = 0;
};

// The picture a request path (already percent-decoded) names:
//   /media/icons/<name>.png                64x64
//   /media/avatars/<name>.png              64x64
//   /media/images/<dirs>/<name>-thumb.jpg  160x120 (one to three pieces; .jpeg, .png too)
//   /media/images/<dirs>/<name>.jpg        640x360
// Every piece is made of [A-Za-z0-9._-] and holds no "..". Anything else
// (another kind, an empty piece, a backslash, another extension) is none.
std::optional<PictureKind> pictureKindForPath(std::string_view path);

// The PNG bytes for the path, the same for the same path in every run.
std::string drawPicture(std::string_view path, const PictureKind& kind);

}  // namespace velmo::backend
