/*
 * Decides which /media paths name a picture and draws that picture. pictureKindForPath splits the
 * path after /media/ into pieces and checks each piece's characters. It then takes the size from
 * the first piece (the kind) and the last (the name and its extension). drawPicture hashes the
 * whole path with FNV-1a and spends the hash's bits on two soft colours, a gradient angle and,
 * except for avatars, a disc's place and size. It writes the pixels as RGB and encodes them with
 * encodePng, so the same path always yields the same bytes.
 */
#include "MediaPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "PngWriter.h"

namespace velmo::backend {
namespace {

constexpr std::string_view kPrefix = "/media/";
// Longer paths are nobody's picture; the cache keys stay small too.
constexpr std::size_t kMaxPathLength = 512;
constexpr std::size_t kMaxImagePieces = 3;

// Rejects a leading dot and any "..", so "a..b" fails while "a.b" passes; an empty piece fails
// too.
bool isSafePiece(std::string_view piece) {
    if (piece.empty() || piece.front() == '.' || piece.find("..") != std::string_view::npos)
        return false;
    return std::all_of(piece.begin(), piece.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '_' || c == '-';
    });
}

// Always yields at least one piece: "a//b" gives "a", "", "b" and "a/" gives "a", "", so the empty
// pieces reach isSafePiece and are refused.
std::vector<std::string_view> splitPieces(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        std::size_t slash = text.find('/', start);
        pieces.push_back(text.substr(start, slash - start));
        if (slash == std::string_view::npos)
            return pieces;
        start = slash + 1;
    }
}

// Strips one of the extensions from the name; false when it has none of
// them or nothing is left before it.
bool stripExtension(std::string_view& name, std::initializer_list<std::string_view> extensions) {
    for (std::string_view extension : extensions) {
        // The name must be longer than the extension, and the first match wins; "x.jpeg" loses
        // ".jpeg" and becomes "x".
        if (name.size() > extension.size() && name.ends_with(extension)) {
            name.remove_suffix(extension.size());
            return true;
        }
    }
    return false;
}

// Standard 64-bit FNV-1a, so the picture depends only on the path's bytes and is the same in every
// run.
std::uint64_t fnv1a(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    return hash;
}

struct Colour {
    double r, g, b;  // 0..1
};

// A soft colour: muted saturation, light value.
Colour fromHue(double hue, double saturation, double value) {
    // The hue is wrapped to 0..360 and split into six 60-degree sectors; hue 150 gives 2.5, sector
    // 2, with the full chroma in green and half of it in blue.
    hue = std::fmod(hue, 360.0) / 60.0;
    double chroma = value * saturation;
    double x = chroma * (1 - std::fabs(std::fmod(hue, 2.0) - 1));
    double m = value - chroma;
    Colour c{0, 0, 0};
    switch (static_cast<int>(hue)) {
        case 0:
            c = {chroma, x, 0};
            break;
        case 1:
            c = {x, chroma, 0};
            break;
        case 2:
            c = {0, chroma, x};
            break;
        case 3:
            c = {0, x, chroma};
            break;
        case 4:
            c = {x, 0, chroma};
            break;
        default:
            c = {chroma, 0, x};
            break;
    }
    return {c.r + m, c.g + m, c.b + m};
}

Colour mix(const Colour& a, const Colour& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// 1 inside the circle, 0 outside, a pixel-wide soft edge between.
double coverage(double x, double y, double cx, double cy, double radius) {
    double distance = std::hypot(x - cx, y - cy);
    // Coverage reaches zero half a pixel outside the radius and is full half a pixel inside it; a
    // pixel centre exactly on the edge gets 0.5.
    return std::clamp(radius - distance + 0.5, 0.0, 1.0);
}

struct Disc {
    double cx, cy, radius;
};

// Takes `bits` bits off the hash as a number in [0, 1).
double takeFraction(std::uint64_t& hash, int bits) {
    // Taking the low bits and shifting them away gives each later call fresh bits; with 4 bits the
    // result is one of 16 steps, from 0 to 15/16.
    std::uint64_t part = hash & ((1ULL << bits) - 1);
    hash >>= bits;
    return static_cast<double>(part) / static_cast<double>(1ULL << bits);
}

}  // namespace

std::optional<PictureKind> pictureKindForPath(std::string_view path) {
    if (path.size() > kMaxPathLength || !path.starts_with(kPrefix))
        return std::nullopt;
    auto pieces = splitPieces(path.substr(kPrefix.size()));
    // A kind and a name are both needed, so "/media/icons" alone is none.
    if (pieces.size() < 2 || !std::all_of(pieces.begin(), pieces.end(), isSafePiece))
        return std::nullopt;
    std::string_view kind = pieces.front();
    std::string_view name = pieces.back();
    // Depth counts the pieces after the kind: icons and avatars allow exactly one, images up to
    // three, and "images/feed/slug.jpg" has depth 2.
    const std::size_t depth = pieces.size() - 1;

    if (kind == "icons" || kind == "avatars") {
        if (depth != 1 || !stripExtension(name, {".png"}))
            return std::nullopt;
        return PictureKind{std::string(kind), 64, 64};
    }
    if (kind == "images") {
        if (depth > kMaxImagePieces || !stripExtension(name, {".jpg", ".jpeg", ".png"}))
            return std::nullopt;
        // The check needs something before "-thumb", so a file named "-thumb.jpg" gets the large
        // size.
        if (name.size() > 6 && name.ends_with("-thumb"))
            return PictureKind{"images", 160, 120};
        return PictureKind{"images", 640, 360};
    }
    return std::nullopt;
}

std::string drawPicture(std::string_view path, const PictureKind& kind) {
    std::uint64_t hash = fnv1a(path);
    // Together the draws below take at most 62 of the hash's 64 bits, so no two of them read the
    // same bits.
    const double hue = takeFraction(hash, 9) * 360;
    const Colour from =
        fromHue(hue, 0.35 + 0.25 * takeFraction(hash, 4), 0.80 + 0.15 * takeFraction(hash, 4));
    // The second hue lies 60 to 180 degrees past the first, so the gradient's ends always differ,
    // and its value (0.60 to 0.80) is darker than the first's (0.80 to 0.95).
    const Colour to =
        fromHue(hue + 60 + 120 * takeFraction(hash, 7), 0.40 + 0.25 * takeFraction(hash, 4),
                0.60 + 0.20 * takeFraction(hash, 4));
    const double angle = takeFraction(hash, 8) * 2 * std::numbers::pi;
    const double w = kind.width, h = kind.height;

    // Light discs over the gradient: a head and shoulders for an avatar,
    // else one disc somewhere on the picture.
    std::vector<Disc> discs;
    if (kind.kind == "avatars") {
        // The shoulders' centre sits below the bottom edge at 1.05 h, so only their top arc shows.
        discs = {{w * 0.5, h * 0.4, h * 0.2}, {w * 0.5, h * 1.05, h * 0.42}};
    } else {
        // The centre stays in the middle 60% of each side, and the radius is 15% to 30% of the
        // shorter side.
        double cx = w * (0.2 + 0.6 * takeFraction(hash, 8));
        double cy = h * (0.2 + 0.6 * takeFraction(hash, 8));
        double radius = std::min(w, h) * (0.15 + 0.15 * takeFraction(hash, 6));
        discs = {{cx, cy, radius}};
    }
    const Colour light{1, 1, 1};

    const double dx = std::cos(angle), dy = std::sin(angle);
    // Extent is the picture's span along the gradient direction, so t runs from 0 to 1 between
    // opposite corners; at angle 0 it is w, and t is px / w.
    const double extent = std::fabs(dx) * w + std::fabs(dy) * h;
    std::vector<std::uint8_t> rgb;
    rgb.reserve(static_cast<std::size_t>(kind.width) * static_cast<std::size_t>(kind.height) * 3);
    for (int y = 0; y < kind.height; ++y) {
        for (int x = 0; x < kind.width; ++x) {
            double px = x + 0.5, py = y + 0.5;
            double t = std::clamp(((px - w / 2) * dx + (py - h / 2) * dy) / extent + 0.5, 0.0, 1.0);
            Colour c = mix(from, to, t);
            for (const Disc& disc : discs)
                c = mix(c, light, 0.45 * coverage(px, py, disc.cx, disc.cy, disc.radius));
            for (double channel : {c.r, c.g, c.b})
                rgb.push_back(
                    static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0, 1.0) * 255)));
        }
    }
    return encodePng(kind.width, kind.height, rgb);
}

}  // namespace velmo::backend
