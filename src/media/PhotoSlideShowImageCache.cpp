/*
 * Turns page indexes into pictures for the slideshow. addImageUrlsFromContentItems fills two
 * parallel address lists. getThumbnailAtIndex and getImageAtIndex answer from the media cache at
 * once when they can, and otherwise queue downloads whose callback returns the image to the
 * delegate through the update methods. Every answer names its page, so the delegate has to check
 * whether that page is still shown. The delegate is held weakly, and detach and the destructor
 * cancel the downloads registered for this object's address.
 */
#include "media/PhotoSlideShowImageCache.h"

#include <any>
#include <utility>

#include "Classes/Database/ContentItem.h"
#include "Classes/Database/ContentItemDetail.h"
#include "Classes/Database/MediaCache.h"
#include "platform/Files.h"
#include "platform/MainThread.h"

namespace velmo {

namespace {

// What a queued download carries back: the page it is for.
struct SlideshowDownload {
    // Stored in the download's std::any context; the callback ignores a result whose context holds
    // any other type.
    int page = 0;
};

}  // namespace

PhotoSlideShowImageCache::PhotoSlideShowImageCache(std::shared_ptr<MediaCache> mediaCache)
    : mediaCache_(mediaCache ? std::move(mediaCache) : MediaCache::instance()) {
    thumbnailUrls_.reserve(15);
    imageUrls_.reserve(15);
}

PhotoSlideShowImageCache::~PhotoSlideShowImageCache() {
    // Runs when the last shared owner goes away, so any callback still queued also finds its weak
    // pointer expired.
    mediaCache_->cancelAsyncDownloadsForTarget(static_cast<const void*>(this));
}

void PhotoSlideShowImageCache::detach() {
    // The delegate is dropped before cancelling, so an answer already on its way finds no
    // delegate, and the update methods discard it.
    delegate_.reset();
    mediaCache_->cancelAsyncDownloadsForTarget(static_cast<const void*>(this));
}

void PhotoSlideShowImageCache::addImageUrlsFromContentItems(
    const std::vector<std::shared_ptr<ContentItem>>& items) {
    // A null item or a missing address still appends an empty string to both lists, keeping the
    // two lists the same length and in item order; empty addresses are answered with no image.
    for (const auto& item : items) {
        std::string thumbnail;
        std::string image;
        if (item) {
            thumbnail = item->iconUrl().value_or("");
            if (auto detail = item->detail())
                image = detail->imageUrl().value_or("");
        }
        thumbnailUrls_.push_back(std::move(thumbnail));
        imageUrls_.push_back(std::move(image));
    }
}

void PhotoSlideShowImageCache::queue(const std::string& url, int page, bool thumbnail) {
    // Requires this cache to be owned by a shared_ptr, because weak_from_this and shared_from_this
    // depend on it. The callback checks the weak pointer, so a cache destroyed before the answer
    // arrives does nothing.
    std::weak_ptr<PhotoSlideShowImageCache> weak = weak_from_this();
    auto deliver = [weak, thumbnail](const DeferredDownloadResult& result) {
        auto self = weak.lock();
        if (!self)
            return;
        const auto* download = std::any_cast<SlideshowDownload>(&result.context);
        if (!download)
            return;
        // The captured flag decides whether the image goes back as the page's thumbnail or as its
        // full image.
        if (thumbnail)
            self->updateThumbnailFromDeferredDownload(download->page, result.image);
        else
            self->updateImageFromDeferredDownload(download->page, result.image);
    };
    auto target = shared_from_this();
    mediaCache_->asyncImageForURL(url, target, mediaCache_->deliverOnMainLoop(target, deliver),
                                  SlideshowDownload{page});
}

void PhotoSlideShowImageCache::getThumbnailAtIndex(int index, int /*urlType*/) {
    VELMO_ASSERT_MAIN_THREAD();
    auto delegate = this->delegate();
    // An index outside the list, an empty address or a missing delegate all end here. If there is
    // a delegate, it is still answered with no image, so the page is not left waiting.
    bool inRange = index >= 0 && static_cast<std::size_t>(index) < thumbnailUrls_.size();
    if (!inRange || thumbnailUrls_[index].empty() || !delegate) {
        if (delegate)
            delegate->retrievedThumbnail(std::nullopt, index);
        return;
    }
    // imageUrls_ has the same length as thumbnailUrls_ because both are appended together, so this
    // index is in range.
    const std::string& image = imageUrls_[index];
    if (!image.empty() && mediaCache_->haveImageForURL(image)) {
        // The full image follows at once: no thumbnail needed.
        delegate->retrievedThumbnail(std::nullopt, index);
        return;
    }
    const std::string& thumbnail = thumbnailUrls_[index];
    // If an address counts as cached but its image cannot be read, the code falls through to a
    // download rather than answering nothing.
    if (mediaCache_->haveImageForURL(thumbnail)) {
        if (auto cached = mediaCache_->imageForURL(thumbnail)) {
            delegate->retrievedThumbnail(cached, index);
            return;
        }
    }
    queue(thumbnail, index, true);
}

void PhotoSlideShowImageCache::getImageAtIndex(int index, int urlType) {
    VELMO_ASSERT_MAIN_THREAD();
    auto delegate = this->delegate();
    bool inRange = index >= 0 && static_cast<std::size_t>(index) < imageUrls_.size();
    if (!inRange || imageUrls_[index].empty() || !delegate) {
        if (delegate)
            delegate->retrievedImage(std::nullopt, index);
        return;
    }
    const std::string& url = imageUrls_[index];
    if (urlType == kImageUrlTypePhotoLibrary) {
        // The reader's own pictures: a file of the device, read as it is.
        std::optional<platform::Image> image;
        // A failed read or a failed decode answers with no image.
        if (auto bytes = platform::files::read(url))
            image = platform::Image::decode(std::make_shared<const std::string>(std::move(*bytes)));
        delegate->retrievedImage(image, index);
        return;
    }
    // Example: if page 4 is cached, it is answered now and pages 5 and 6 are queued. If page 4 is
    // not cached, pages 4 and 5 are queued, and page 4 is answered when its download finishes.
    int start = index;
    if (mediaCache_->haveImageForURL(url)) {
        if (auto cached = mediaCache_->imageForURL(url)) {
            delegate->retrievedImage(cached, index);
            start = index + 1;
        }
    }
    for (int page = start; page <= start + 1; ++page) {
        // Pages past the end are skipped, and pages already in the cache are not queued again.
        if (page >= static_cast<int>(imageUrls_.size()))
            break;
        const std::string& ahead = imageUrls_[page];
        if (!ahead.empty() && !mediaCache_->haveImageForURL(ahead))
            queue(ahead, page, false);
    }
}

void PhotoSlideShowImageCache::updateThumbnailFromDeferredDownload(
    int page, const std::optional<platform::Image>& image) {
    // With no delegate (the slideshow is gone or detached), the downloaded image is dropped.
    if (auto delegate = this->delegate())
        delegate->retrievedThumbnail(image, page);
}

void PhotoSlideShowImageCache::updateImageFromDeferredDownload(
    int page, const std::optional<platform::Image>& image) {
    if (auto delegate = this->delegate())
        delegate->retrievedImage(image, page);
}

}  // namespace velmo
