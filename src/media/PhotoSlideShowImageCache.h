#pragma once

// Finds the pictures of a slideshow's pages through the media cache: per
// page the item's thumbnail address and its full image address, answered
// to the slideshow on the main loop. A thumbnail is not fetched when the
// full image is already cached; a full image is fetched together with the
// next page's, and a cached one has the next two pages fetched ahead.
//
// Downloads answer on the media cache's thread; each answer is handed to
// the main loop and delivered there only if the cache and its slideshow are
// both still alive (the slideshow is held weakly). Main run loop only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Image.h"

namespace velmo {

class ContentItem;
class MediaCache;

class PhotoSlideShowImageCacheDelegate {
  public:
    virtual ~PhotoSlideShowImageCacheDelegate() = default;
    virtual void retrievedThumbnail(const std::optional<platform::Image>& image, int index) = 0;
    virtual void retrievedImage(const std::optional<platform::Image>& image, int index) = 0;
};

class PhotoSlideShowImageCache : public std::enable_shared_from_this<PhotoSlideShowImageCache> {
  public:
    static constexpr int kImageUrlTypeNetwork = 0;
    static constexpr int kImageUrlTypePhotoLibrary = 1;

    // The cache the addresses are looked up in (the application's when
    // none is given).
    explicit PhotoSlideShowImageCache(std::shared_ptr<MediaCache> mediaCache = nullptr);
    // Cancels the downloads still queued for it.
    ~PhotoSlideShowImageCache();

    // Appends each item's thumbnail ("" without one) and full image address
    // ("" without one).
    void addImageUrlsFromContentItems(const std::vector<std::shared_ptr<ContentItem>>& items);
    const std::vector<std::string>& thumbnailUrls() const { return thumbnailUrls_; }
    const std::vector<std::string>& imageUrls() const { return imageUrls_; }

    void setDelegate(std::weak_ptr<PhotoSlideShowImageCacheDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    // Clears the delegate and cancels the queued downloads.
    void detach();

    void getThumbnailAtIndex(int index, int urlType);
    void getImageAtIndex(int index, int urlType);

  private:
    std::shared_ptr<PhotoSlideShowImageCacheDelegate> delegate() const { return delegate_.lock(); }
    void queue(const std::string& url, int page, bool thumbnail);
    void updateThumbnailFromDeferredDownload(int page, const std::optional<platform::Image>& image);
    void updateImageFromDeferredDownload(int page, const std::optional<platform::Image>& image);

    std::shared_ptr<MediaCache> mediaCache_;
    std::vector<std::string> thumbnailUrls_;
    std::vector<std::string> imageUrls_;
    std::weak_ptr<PhotoSlideShowImageCacheDelegate> delegate_;
};

}  // namespace velmo
