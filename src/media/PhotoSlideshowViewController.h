#pragma once

// A paged photo viewer: one content item's picture per page, swiped
// sideways, each page showing the item's thumbnail first and then its full
// image. Three page views are recycled as a window over the pages; an info
// panel sits at the bottom edge, a previous/next control in the navigation
// bar, and a single tap takes the bars and the panel away (full screen) or
// brings them back.
//
// The screen's views come from a layout of the screen's class name (whether
// it has a bar of its own instead of the navigation bar, the panel's
// height); a class without a layout of its own uses the default one. The
// opener makes the class named by slideshowClassName(). Main run loop only.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "media/PhotoImageViewController.h"
#include "media/PhotoSlideShowImageCache.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/ButtonContent.h"
#include "platform/ui/SlideshowContent.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace velmo {

class ContentItem;
class PhotoSlideshowViewController;

class PhotoSlideshowDelegate {
  public:
    virtual ~PhotoSlideshowDelegate() = default;
    virtual void photoSlideshowDidScrollToPage(PhotoSlideshowViewController& slideshow,
                                               int page) = 0;
};

// What a slideshow layout provides.
struct PhotoSlideshowLayout {
    // A bar of the layout's own, used instead of the navigation bar.
    bool customNavBar = false;
    double customNavBarHeight = 44;
    double infoPanelHeight = 80;
};

class PhotoSlideshowViewController : public ui::ViewController,
                                     public ui::ButtonContent,
                                     public ui::SlideshowContent,
                                     public PhotoSlideShowImageCacheDelegate {
  public:
    static constexpr const char* kDefaultClassName = "PhotoSlideshowViewController";
    static constexpr double kInfoPanelAnimationSeconds = 0.35;
    static constexpr double kBarAnimationSeconds = 0.3;
    using Factory =
        std::function<std::shared_ptr<PhotoSlideshowViewController>(const PhotoSlideshowLayout&)>;

    explicit PhotoSlideshowViewController(PhotoSlideshowLayout layout = {},
                                          std::shared_ptr<MediaCache> mediaCache = nullptr);
    ~PhotoSlideshowViewController() override;

    std::string className() const override { return kDefaultClassName; }

    // ---- Classes and layouts by name ----
    static std::string slideshowClassName();
    // Empty restores the default.
    static void setSlideshowClassName(const std::string& name);
    static void registerClass(const std::string& name, Factory factory);
    static void registerLayout(const std::string& name, PhotoSlideshowLayout layout);
    // A new slideshow of the class named by slideshowClassName(), with that
    // name's layout or, when there is none, the default layout.
    static std::shared_ptr<PhotoSlideshowViewController> makeSlideshow();
    const PhotoSlideshowLayout& layout() const { return layout_; }

    // ---- Pages ----
    // Hands the items' addresses to the image cache; the page count follows.
    void setImages(std::vector<std::shared_ptr<ContentItem>> images);
    const std::vector<std::shared_ptr<ContentItem>>& images() const { return images_; }
    void setPage(int page);
    int page() const { return currentPage_; }
    int numPages() const { return numPages_; }
    void setPageToCurrentPage() { setPage(currentPage_); }
    int minPage() const;
    std::shared_ptr<PhotoImageViewController> imageViewForPage(int page) const;
    const std::vector<std::shared_ptr<PhotoImageViewController>>& imageViews() const {
        return imageViews_;
    }
    void loadImageView(const std::shared_ptr<PhotoImageViewController>& view, int page);
    void getImageForCurrentImageView() { getImageForImageViewAtPage(currentPage_); }
    void getImageForImageViewAtPage(int page);
    void pageLeft();
    void pageRight();

    // ---- The pager ----
    const std::shared_ptr<ui::View>& photoScrollView() const { return photoScrollView_; }
    const std::shared_ptr<ui::View>& photoInfoView() const { return photoInfoView_; }
    // None unless the layout has a bar of its own.
    const std::shared_ptr<ui::View>& customNavBarView() const { return customNavBarView_; }
    platform::Size pagerContentSize() const { return contentSize_; }
    double pagerContentOffset() const { return contentOffset_; }
    // The reader's drag: it begins, the pager moves, it comes to rest.
    void scrollViewWillBeginDragging();
    void setPagerContentOffset(double x);
    void scrollViewDidEndDecelerating();
    double savedContentOffset() const { return savedContentOffset_; }

    // ---- Info panel and bars ----
    void togglePhotoInfoView();
    void showPhotoInfoView(bool animated);
    void hidePhotoInfoView(bool animated);
    void updatePhotoInfo();
    bool infoVisible() const { return infoVisible_; }
    bool photoInfoViewEnabled() const { return photoInfoViewEnabled_; }
    void setPhotoInfoViewEnabled(bool enabled) { photoInfoViewEnabled_ = enabled; }

    // ---- The previous/next control ----
    void setPageLeftButtonEnabled(bool enabled);
    void setPageRightButtonEnabled(bool enabled);
    bool pageLeftButtonEnabled() const { return segmentEnabled_[0]; }
    bool pageRightButtonEnabled() const { return segmentEnabled_[1]; }
    void paginationButtonClick(int segment);

    void toggleZoomLevel();
    void databaseUpdated();

    // ---- Settings ----
    bool zoomingEnabled() const { return zoomingEnabled_; }
    void setZoomingEnabled(bool enabled);
    bool rotationEnabled = true;
    int imageUrlType = PhotoSlideShowImageCache::kImageUrlTypeNetwork;
    std::string adSection;
    void setDelegate(std::weak_ptr<PhotoSlideshowDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    void setErrorLabelTextColor(const ui::Color& color);
    void setActivityWheelColor(const ui::Color& color);
    const std::shared_ptr<PhotoSlideShowImageCache>& imageManager() const { return imageManager_; }

    // ---- Lifecycle ----
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void didRotate(platform::Orientation from) override;
    // Places the pager, the pages and the panel for the screen's size.
    void layoutSubviews();

    // PhotoSlideShowImageCacheDelegate
    void retrievedThumbnail(const std::optional<platform::Image>& image, int index) override;
    void retrievedImage(const std::optional<platform::Image>& image, int index) override;

    // ButtonContent: "previous" and "next".
    std::vector<ui::ButtonInfo> buttons() const override;
    bool pressButton(const std::string& name) override;

    // SlideshowContent
    ui::SlideshowState slideshowState() const override;
    void swipeToPage(int direction) override;
    void tapPictures() override { togglePhotoInfoView(); }
    void doubleTapPictures() override { toggleZoomLevel(); }

  private:
    int windowSize() const;
    double pageWidth() const { return photoScrollView_->frame().width; }
    void placePages();
    void setContentSizeAndOffset();
    void cancelPhotoDownload() {}
    bool fullScreen() const;

    PhotoSlideshowLayout layout_;
    std::vector<std::shared_ptr<ContentItem>> images_;
    int currentPage_ = 0;
    int numPages_ = 0;
    std::vector<std::shared_ptr<PhotoImageViewController>> imageViews_;
    std::shared_ptr<PhotoSlideShowImageCache> imageManager_;
    bool segmentEnabled_[2] = {false, false};
    double savedContentOffset_ = 0;
    bool infoVisible_ = false;
    bool photoInfoViewEnabled_ = true;
    bool zoomingEnabled_ = false;
    std::weak_ptr<PhotoSlideshowDelegate> delegate_;
    std::optional<ui::Color> errorLabelTextColor_;
    std::optional<ui::Color> activityWheelColor_;
    ui::Rect bounds_;
    std::shared_ptr<ui::View> photoScrollView_;
    std::shared_ptr<ui::View> photoInfoView_;
    std::shared_ptr<ui::View> customNavBarView_;
    platform::Size contentSize_;
    double contentOffset_ = 0;
    platform::ObserverRegistration databaseObserver_;
    // Counts panel hides, so a later show cancels a pending hide.
    int panelMoves_ = 0;
};

}  // namespace velmo
