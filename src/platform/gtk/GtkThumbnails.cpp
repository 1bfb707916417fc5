/*
 * Puts row thumbnails into GtkPicture widgets and caches each decoded texture, or a null for a
 * failure, by address for the object's lifetime. show uses the cache first. Otherwise it asks a
 * list that supplies its own thumbnails. If neither applies, it files the picture in waiting_
 * behind a weak reference and starts one load per address: local paths are decoded at once, and
 * http(s) addresses join queue_, which fetchWaiting drains at most kMaxFetches at a time. Each
 * picture stores the address it wants as object data, so a result reaching a recycled row that now
 * wants another address is not shown. alive_ is shared with pending callbacks so that they do
 * nothing after destruction.
 */
#include "platform/gtk/GtkThumbnails.h"

#include <cstring>

#include "platform/Platform.h"

namespace velmo::platform {
namespace {

// Passed as maxBodyBytes on each HTTP fetch (8 MiB).
constexpr std::uint64_t kMaxThumbnailBytes = 8 * 1024 * 1024;
// The address a picture was last asked to show.
constexpr const char* kWantedKey = "velmo-thumbnail";
// The list's request for the picture's thumbnail, while it is under way.
constexpr const char* kRequestKey = "velmo-thumbnail-request";

// The body is copied into the GBytes, and decoding errors are discarded, so an undecodable body
// yields null and is cached as a failure.
GdkTexture* textureFromBytes(const std::string& body) {
    GBytes* bytes = g_bytes_new(body.data(), body.size());
    GdkTexture* texture = gdk_texture_new_from_bytes(bytes, nullptr);
    g_bytes_unref(bytes);
    return texture;
}

// A picture never shown, or one cleared by forget, has no wanted address and so wants nothing.
bool wants(GObject* picture, const std::string& address) {
    const auto* wanted = static_cast<const char*>(g_object_get_data(picture, kWantedKey));
    return wanted && address == wanted;
}

// Shows the texture (if any) in the picture still alive behind the
// reference and still wanting it, and lets the reference go.
void deliver(GWeakRef* ref, const std::string& address, GdkTexture* texture) {
    // With no texture the weak reference is not read at all, and the picture keeps the empty
    // paintable that show set. Each reference is cleared and freed here, and only here.
    GObject* picture = texture ? static_cast<GObject*>(g_weak_ref_get(ref)) : nullptr;
    if (picture) {
        if (wants(picture, address))
            gtk_picture_set_paintable(GTK_PICTURE(picture), GDK_PAINTABLE(texture));
        g_object_unref(picture);
    }
    g_weak_ref_clear(ref);
    delete ref;
}

}  // namespace

Thumbnails::Thumbnails() = default;

// alive_ is set to false first, so list and HTTP callbacks that arrive later return at once.
// Waiting references are released without showing anything.
Thumbnails::~Thumbnails() {
    *alive_ = false;
    for (auto& [address, texture] : textures_) {
        if (texture)
            g_object_unref(texture);
    }
    for (auto& [address, refs] : waiting_) {
        for (GWeakRef* ref : refs)
            deliver(ref, address, nullptr);
    }
}

// Clearing kRequestKey destroys the handle held for a list request. This method is static and
// leaves the cache and waiting_ as they are; a waiting reference for this picture fails the wants
// check when its address arrives.
void Thumbnails::forget(GtkPicture* picture) {
    g_object_set_data(G_OBJECT(picture), kWantedKey, nullptr);
    g_object_set_data(G_OBJECT(picture), kRequestKey, nullptr);
    gtk_picture_set_paintable(picture, nullptr);
}

void Thumbnails::show(const std::string& address, GtkPicture* picture, ui::ListContent* list) {
    g_object_set_data_full(G_OBJECT(picture), kWantedKey, g_strdup(address.c_str()), g_free);
    // A cached null, meaning an earlier failure, shows nothing and is not asked for again.
    if (auto found = textures_.find(address); found != textures_.end()) {
        gtk_picture_set_paintable(picture, found->second ? GDK_PAINTABLE(found->second) : nullptr);
        return;
    }
    // Until its own image is there the picture shows none (not the image of
    // the row it showed before).
    gtk_picture_set_paintable(picture, nullptr);
    // A request to the list bypasses waiting_ and the fetch queue entirely.
    if (list && requestFromList(address, picture, *list))
        return;
    auto* ref = new GWeakRef;
    g_weak_ref_init(ref, picture);
    auto& refs = waiting_[address];
    refs.push_back(ref);
    // A second picture for the same address only adds its reference, so each address is loaded
    // once and the result is delivered to every picture waiting for it.
    if (refs.size() > 1)
        return;  // already on its way or queued
    if (address.starts_with("http://") || address.starts_with("https://")) {
        queue_.push_back(address);
        fetchWaiting();
        return;
    }
    std::string path = address.starts_with("file://") ? address.substr(7) : address;
    arrived(address,
            path.starts_with("/") ? gdk_texture_new_from_filename(path.c_str(), nullptr) : nullptr);
}

bool Thumbnails::requestFromList(const std::string& address, GtkPicture* picture,
                                 ui::ListContent& list) {
    // One request per picture: asking again for the same picture (a recycled
    // row) lets the previous request go, which cancels it.
    auto ref = std::shared_ptr<GWeakRef>(new GWeakRef, [](GWeakRef* weak) {
        g_weak_ref_clear(weak);
        delete weak;
    });
    g_weak_ref_init(ref.get(), picture);
    // The weak_ptr lets the callback tell whether this object still exists before it touches
    // `this`.
    std::weak_ptr<bool> alive = alive_;
    std::shared_ptr<void> handle;
    bool asked = list.requestThumbnail(
        address,
        [this, alive, address, ref](std::shared_ptr<const std::string> encoded) {
            if (!alive.lock())
                return;
            GdkTexture* texture = encoded ? textureFromBytes(*encoded) : nullptr;
            // The answer, even a null, goes through keep, which releases any texture previously
            // cached for the address.
            keep(address, texture);
            if (auto* shown = static_cast<GObject*>(g_weak_ref_get(ref.get()))) {
                if (texture && wants(shown, address))
                    gtk_picture_set_paintable(GTK_PICTURE(shown), GDK_PAINTABLE(texture));
                g_object_unref(shown);
            }
        },
        handle);
    if (asked) {
        // set_data_full destroys the value previously stored under the key, which releases the
        // earlier request's handle. A null handle still replaces, and so drops, the earlier one.
        g_object_set_data_full(
            G_OBJECT(picture), kRequestKey,
            handle ? new std::shared_ptr<void>(std::move(handle)) : nullptr,
            [](gpointer held) { delete static_cast<std::shared_ptr<void>*>(held); });
    }
    return asked;
}

void Thumbnails::keep(const std::string& address, GdkTexture* texture) {
    auto& kept = textures_[address];
    // A new address starts as a null entry. The old texture is released unless it is the very same
    // object.
    if (kept && kept != texture)
        g_object_unref(kept);
    kept = texture;
}

// True only if at least one waiting picture is still alive and still wants this address.
bool Thumbnails::stillWanted(const std::string& address) {
    auto found = waiting_.find(address);
    if (found == waiting_.end())
        return false;
    for (GWeakRef* ref : found->second) {
        auto* picture = static_cast<GObject*>(g_weak_ref_get(ref));
        bool wanted = picture && wants(picture, address);
        if (picture)
            g_object_unref(picture);
        if (wanted)
            return true;
    }
    return false;
}

void Thumbnails::fetchWaiting() {
    // Example: with six addresses queued and none fetching, four fetches start and two wait until
    // completions free their slots.
    while (fetching_ < kMaxFetches && !queue_.empty()) {
        std::string address = std::move(queue_.front());
        queue_.pop_front();
        if (stillWanted(address)) {
            fetch(address);
            continue;
        }
        // Nobody looks for it now; a later show() asks again.
        for (GWeakRef* ref : waiting_[address])
            deliver(ref, address, nullptr);
        // The address is erased rather than cached, so a later show starts a fresh load.
        waiting_.erase(address);
    }
}

void Thumbnails::fetch(const std::string& address) {
    HttpRequest request;
    request.url = address;
    request.timeoutSeconds = 30;
    request.maxBodyBytes = kMaxThumbnailBytes;
    HttpCallbacks callbacks;
    // alive_ is copied as a shared_ptr, so *alive stays readable even after the Thumbnails object
    // is gone.
    callbacks.onComplete = [this, alive = alive_, address](const HttpResult& result) {
        if (!*alive)
            return;
        // The slot is freed before fetchWaiting runs below, so the next queued address can start.
        --fetching_;
        GdkTexture* texture = nullptr;
        // A transport failure or any status other than 200 is cached as null.
        if (result.ok() && result.response->status == 200)
            texture = textureFromBytes(result.response->body);
        arrived(address, texture);
        fetchWaiting();
    };
    ++fetching_;
    Platform::current().http().start(std::move(request), std::move(callbacks));
}

void Thumbnails::arrived(const std::string& address, GdkTexture* texture) {
    // A failure is kept too, so an image that is not there is asked for once.
    textures_[address] = texture;
    // The references are moved out and the entry erased before delivery, so a show from a later
    // request starts a new waiting list.
    auto refs = std::move(waiting_[address]);
    waiting_.erase(address);
    for (GWeakRef* ref : refs)
        deliver(ref, address, texture);
}

}  // namespace velmo::platform
