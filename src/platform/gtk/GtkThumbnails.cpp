#include "platform/gtk/GtkThumbnails.h"

#include "platform/Platform.h"

namespace velmo::platform {
namespace {

constexpr std::uint64_t kMaxThumbnailBytes = 8 * 1024 * 1024;

GdkTexture* textureFromBytes(const std::string& body) {
    GBytes* bytes = g_bytes_new(body.data(), body.size());
    GdkTexture* texture = gdk_texture_new_from_bytes(bytes, nullptr);
    g_bytes_unref(bytes);
    return texture;
}

// Shows the texture (if any) in the picture still alive behind the
// reference, and lets the reference go.
void deliver(GWeakRef* ref, GdkTexture* texture) {
    GObject* picture = texture ? static_cast<GObject*>(g_weak_ref_get(ref)) : nullptr;
    if (picture) {
        gtk_picture_set_paintable(GTK_PICTURE(picture), GDK_PAINTABLE(texture));
        g_object_unref(picture);
    }
    g_weak_ref_clear(ref);
    delete ref;
}

}  // namespace

Thumbnails::Thumbnails() = default;

Thumbnails::~Thumbnails() {
    *alive_ = false;
    for (auto& [address, texture] : textures_) {
        if (texture)
            g_object_unref(texture);
    }
    for (auto& [address, refs] : waiting_) {
        for (GWeakRef* ref : refs)
            deliver(ref, nullptr);
    }
}

void Thumbnails::show(const std::string& address, GtkPicture* picture) {
    if (auto found = textures_.find(address); found != textures_.end()) {
        if (found->second)
            gtk_picture_set_paintable(picture, GDK_PAINTABLE(found->second));
        return;
    }
    auto* ref = new GWeakRef;
    g_weak_ref_init(ref, picture);
    auto& refs = waiting_[address];
    refs.push_back(ref);
    if (refs.size() > 1)
        return;  // already on its way

    if (address.starts_with("http://") || address.starts_with("https://")) {
        HttpRequest request;
        request.url = address;
        request.timeoutSeconds = 30;
        request.maxBodyBytes = kMaxThumbnailBytes;
        HttpCallbacks callbacks;
        callbacks.onComplete = [this, alive = alive_, address](const HttpResult& result) {
            if (!*alive)
                return;
            GdkTexture* texture = nullptr;
            if (result.ok() && result.response->status == 200)
                texture = textureFromBytes(result.response->body);
            arrived(address, texture);
        };
        Platform::current().http().start(std::move(request), std::move(callbacks));
        return;
    }
    std::string path = address.starts_with("file://") ? address.substr(7) : address;
    arrived(address,
            path.starts_with("/") ? gdk_texture_new_from_filename(path.c_str(), nullptr) : nullptr);
}

void Thumbnails::arrived(const std::string& address, GdkTexture* texture) {
    // A failure is kept too, so an image that is not there is asked for once.
    textures_[address] = texture;
    auto refs = std::move(waiting_[address]);
    waiting_.erase(address);
    for (GWeakRef* ref : refs)
        deliver(ref, texture);
}

}  // namespace velmo::platform
