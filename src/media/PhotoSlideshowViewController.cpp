/*
 * Runs the photo slideshow screen. Three PhotoImageViewController pages are recycled as a sliding
 * window over any number of pictures, and a PhotoSlideShowImageCache fetches each page's pictures
 * and answers through retrievedThumbnail and retrievedImage. setPage ignores every page until
 * setImages has set the count; it then picks the window from currentPage_, places the pages and
 * asks for their pictures. Swipes and the previous/next segments both go through
 * scrollViewDidEndDecelerating, which rotates imageViews_ so that slot i always holds page
 * minPage() + i. slideshowState reports the result for a backend to draw.
 */
#include "media/PhotoSlideshowViewController.h"

#include <algorithm>
#include <map>

#include "Classes/Database/ApplicationServices.h"
#include "Classes/Database/ContentItem.h"
#include "Classes/Database/ContentItemDetail.h"
#include "platform/AppContext.h"
#include "platform/MainThread.h"
#include "platform/Platform.h"
#include "platform/ui/NavigationController.h"

namespace velmo {

namespace {

// The slideshow classes and layouts by name, and the class the opener makes.
// Main loop only, like the screens they make.
struct SlideshowClasses {
    // The class name that makeSlideshow builds; setSlideshowClassName turns an empty name back
    // into the default.
    std::string className = PhotoSlideshowViewController::kDefaultClassName;
    std::map<std::string, PhotoSlideshowViewController::Factory> classes;
    // A layout is always present under the default name, and nothing here erases entries, so the
    // fallback lookup in makeSlideshow always finds one.
    std::map<std::string, PhotoSlideshowLayout> layouts{
        {PhotoSlideshowViewController::kDefaultClassName, PhotoSlideshowLayout{}}};
};

SlideshowClasses& slideshowClasses() {
    // Every accessor of these registries asserts the main thread, since nothing here locks them.
    VELMO_ASSERT_MAIN_THREAD();
    return platform::AppContext::current().get<SlideshowClasses>();
}

}  // namespace

// ---- Classes and layouts ----

std::string PhotoSlideshowViewController::slideshowClassName() {
    return slideshowClasses().className;
}

void PhotoSlideshowViewController::setSlideshowClassName(const std::string& name) {
    slideshowClasses().className = name.empty() ? kDefaultClassName : name;
}

void PhotoSlideshowViewController::registerClass(const std::string& name, Factory factory) {
    // Registering a name again replaces its factory.
    slideshowClasses().classes[name] = std::move(factory);
}

void PhotoSlideshowViewController::registerLayout(const std::string& name,
                                                  PhotoSlideshowLayout layout) {
    slideshowClasses().layouts[name] = layout;
}

std::shared_ptr<PhotoSlideshowViewController> PhotoSlideshowViewController::makeSlideshow() {
    auto& classes = slideshowClasses();
    PhotoSlideshowLayout layout;
    // The layout is taken from the chosen class, else from the default class, else a
    // default-constructed layout is used.
    auto found = classes.layouts.find(classes.className);
    if (found == classes.layouts.end())
        found = classes.layouts.find(kDefaultClassName);
    if (found != classes.layouts.end())
        layout = found->second;
    if (auto made = classes.classes.find(classes.className); made != classes.classes.end()) {
        // A factory that returns null falls back to the base slideshow, built with the same
        // layout.
        if (auto slideshow = made->second(layout))
            return slideshow;
    }
    return std::make_shared<PhotoSlideshowViewController>(layout);
}

// ---- Set-up ----

PhotoSlideshowViewController::PhotoSlideshowViewController(PhotoSlideshowLayout layout,
                                                           std::shared_ptr<MediaCache> mediaCache)
    : layout_(layout),
      imageManager_(std::make_shared<PhotoSlideShowImageCache>(std::move(mediaCache))),
      photoScrollView_(std::make_shared<ui::View>()),
      photoInfoView_(std::make_shared<ui::View>()) {
    photoScrollView_->name = "photo-pager";
    photoInfoView_->name = "photo-info";
    // The custom bar exists only when the layout asks for it. When it is null, togglePhotoInfoView
    // and fullScreen use the navigation controller's bar instead.
    if (layout_.customNavBar) {
        customNavBarView_ = std::make_shared<ui::View>();
        customNavBarView_->name = "photo-bar";
    }
    // Exactly three pages are made, and windowSize never exceeds three, so every index into
    // imageViews_ stays in range.
    for (int i = 0; i < 3; ++i)
        imageViews_.push_back(std::make_shared<PhotoImageViewController>());
}

PhotoSlideshowViewController::~PhotoSlideshowViewController() {
    // No answer reaches the screen once it is gone.
    imageManager_->detach();
}

void PhotoSlideshowViewController::setImages(std::vector<std::shared_ptr<ContentItem>> images) {
    images_ = std::move(images);
    // The URLs are appended to the image cache in the same order as images_, so a page index names
    // the same item in both.
    imageManager_->addImageUrlsFromContentItems(images_);
    numPages_ = static_cast<int>(images_.size());
}

void PhotoSlideshowViewController::viewDidLoad() {
    VELMO_ASSERT_MAIN_THREAD();
    // Requires this screen to be owned by a shared_ptr. The page callbacks and the database
    // observer capture only a weak pointer, so they never keep the screen alive.
    std::weak_ptr<PhotoSlideshowViewController> weak =
        std::static_pointer_cast<PhotoSlideshowViewController>(shared_from_this());
    imageManager_->setDelegate(weak);
    auto size = platform::current().device().orientedScreenSize();
    bounds_ = {0, 0, size.width, size.height};
    if (customNavBarView_)
        customNavBarView_->setFrame({0, 0, bounds_.width, layout_.customNavBarHeight});
    photoScrollView_->setFrame(bounds_);
    for (std::size_t i = 0; i < imageViews_.size(); ++i) {
        auto& page = imageViews_[i];
        // x is i times the page's current width, which matches the pager width once the page has
        // been framed; placePages repeats this placement.
        page->setFrame({static_cast<double>(i) * page->view()->frame().width, 0,
                        photoScrollView_->frame().width, photoScrollView_->frame().height});
        photoScrollView_->addSubview(page->view());
        page->zoomingEnabled = zoomingEnabled_;
        page->onChange = [weak] {
            if (auto self = weak.lock())
                self->setNeedsDisplay();
        };
    }
    // The panel starts just below the bottom edge; showPhotoInfoView later moves it up by its own
    // height.
    photoInfoView_->setFrame({0, bounds_.height, bounds_.width, layout_.infoPanelHeight});
    hidePhotoInfoView(false);
    // Both segments stay disabled until setPage sets them from the current page.
    setPageLeftButtonEnabled(false);
    setPageRightButtonEnabled(false);
    auto& center = platform::current().notifications();
    databaseObserver_ = platform::ObserverRegistration(
        center,
        center.addObserver(kDatabaseUpdatedNotif, nullptr, [weak](const platform::Notification&) {
            if (auto self = weak.lock())
                self->databaseUpdated();
        }));
}

void PhotoSlideshowViewController::viewWillAppear(bool /*animated*/) {
    // With the panel disabled it stays hidden, even though viewDidAppear slides it up.
    if (!photoInfoViewEnabled_)
        photoInfoView_->setHidden(true);
}

void PhotoSlideshowViewController::viewDidAppear(bool /*animated*/) {
    showPhotoInfoView(true);
}

void PhotoSlideshowViewController::didRotate(platform::Orientation /*from*/) {
    layoutSubviews();
}

// ---- The window of three page views ----

int PhotoSlideshowViewController::windowSize() const {
    return std::min(numPages_, 3);
}

// Example with 10 pages: page 0 gives 0, page 5 gives 4 (pages 4 to 6), and the last page gives 9
// - 1 - 1 = 7, so the window keeps three pages. With 2 pages, page 1 gives 0.
int PhotoSlideshowViewController::minPage() const {
    if (currentPage_ == 0)
        return 0;
    int start = currentPage_ - windowSize() / 2;
    if (numPages_ >= 3 && numPages_ == currentPage_ + 1)
        --start;
    return start;
}

std::shared_ptr<PhotoImageViewController> PhotoSlideshowViewController::imageViewForPage(
    int page) const {
    int first = minPage();
    // Pages outside the current window, or past the last page, have no view, and the callers drop
    // answers for them.
    if (page < first || page > first + 2 || page >= numPages_)
        return nullptr;
    // This relies on imageViews_ being rotated on every shift of the window, so that slot i shows
    // page first + i.
    return imageViews_[page - first];
}

void PhotoSlideshowViewController::setContentSizeAndOffset() {
    int w = windowSize();
    double width = pageWidth();
    // Example: 10 pages 320 wide give content 960 wide. The offset is 0 on page 0, 640 on page 9
    // and 320 on any middle page, which keeps the current page in view.
    contentSize_ = {w * width, photoScrollView_->frame().height};
    if (currentPage_ == 0)
        contentOffset_ = 0;
    else if (currentPage_ == numPages_ - 1)
        contentOffset_ = (w - 1) * width;
    else
        contentOffset_ = width;
}

void PhotoSlideshowViewController::placePages() {
    for (int i = 0; i < windowSize(); ++i) {
        auto& page = imageViews_[i];
        page->setFrame({i * page->view()->frame().width, 0, photoScrollView_->frame().width,
                        photoScrollView_->frame().height});
    }
}

void PhotoSlideshowViewController::setPage(int page) {
    VELMO_ASSERT_MAIN_THREAD();
    // The view is loaded first so that the pager and the pages exist before they are framed.
    loadViewIfNeeded();
    // Out-of-range pages leave everything unchanged, including any page asked for before
    // setImages.
    if (page < 0 || page >= numPages_)
        return;
    currentPage_ = page;
    setContentSizeAndOffset();
    setPageLeftButtonEnabled(page > 0);
    setPageRightButtonEnabled(page < numPages_ - 1);
    placePages();
    int first = minPage();
    for (int i = 0; i < windowSize(); ++i)
        loadImageView(imageViews_[i], first + i);
    updatePhotoInfo();
    setNeedsDisplay();
}

void PhotoSlideshowViewController::loadImageView(
    const std::shared_ptr<PhotoImageViewController>& /*view*/, int page) {
    // The passed view is not used; getImageForImageViewAtPage looks the view up again by page
    // number.
    if (page >= 0 && page < numPages_)
        getImageForImageViewAtPage(page);
}

void PhotoSlideshowViewController::getImageForImageViewAtPage(int page) {
    auto view = imageViewForPage(page);
    if (!view)
        return;
    // Network pictures show the spinner and go thumbnail first, and retrievedThumbnail then asks
    // for the full image. Other sources ask for the full image directly, without a spinner.
    if (imageUrlType == PhotoSlideShowImageCache::kImageUrlTypeNetwork) {
        view->prepareForImageDownload();
        imageManager_->getThumbnailAtIndex(page, imageUrlType);
    } else {
        imageManager_->getImageAtIndex(page, imageUrlType);
    }
}

void PhotoSlideshowViewController::retrievedThumbnail(const std::optional<platform::Image>& image,
                                                      int index) {
    VELMO_ASSERT_MAIN_THREAD();
    auto view = imageViewForPage(index);
    // Answers for pages that have left the window are ignored, because their view now shows
    // another page.
    if (!view)
        return;
    view->setThumbnailImage(image);
    // The full image is asked for even when the thumbnail answer was empty, which is also how a
    // cached full image skips its thumbnail.
    imageManager_->getImageAtIndex(index, imageUrlType);
}

void PhotoSlideshowViewController::retrievedImage(const std::optional<platform::Image>& image,
                                                  int index) {
    VELMO_ASSERT_MAIN_THREAD();
    auto view = imageViewForPage(index);
    if (!view || index >= numPages_)
        return;
    const auto& item = images_[index];
    // Ads and missing items get no picture: the view is cleared and its spinner stopped.
    if (!item || item->isAd()) {
        view->removeImage();
        return;
    }
    std::string url;
    if (auto detail = item->detail())
        url = detail->imageUrl().value_or("");
    // An answer for the current page that repeats the address already shown, while a picture is
    // up, is not applied again.
    if (view->fullSizeImageUrl == url && view->image() && index == currentPage_)
        return;
    view->fullSizeImageUrl = url;
    view->setFullSizeImage(image);
}

// ---- Swipes ----

void PhotoSlideshowViewController::scrollViewWillBeginDragging() {
    // The saved offset lets the end of the scroll tell which way the pager moved.
    savedContentOffset_ = contentOffset_;
}

void PhotoSlideshowViewController::setPagerContentOffset(double x) {
    // Example: with content 960 wide and pages 320 wide, the offset is clamped to 0 through 640,
    // so a swipe past either end does not move.
    double widest = std::max(0.0, contentSize_.width - pageWidth());
    contentOffset_ = std::clamp(x, 0.0, widest);
}

void PhotoSlideshowViewController::scrollViewDidEndDecelerating() {
    double moved = contentOffset_ - savedContentOffset_;
    // Only the sign counts: any movement turns exactly one page.
    if (moved == 0)
        return;
    if (moved > 0 && currentPage_ < numPages_ - 1) {
        // currentPage_ changes before pageRight or pageLeft runs, so they see the new page;
        // setPage then refills the shifted window.
        ++currentPage_;
        pageRight();
        setPage(currentPage_);
    } else if (moved < 0 && currentPage_ >= 1) {
        --currentPage_;
        pageLeft();
        setPage(currentPage_);
    }
    // Set again here so the segments are correct even when no page turned.
    setPageLeftButtonEnabled(currentPage_ >= 1);
    setPageRightButtonEnabled(currentPage_ < numPages_ - 1);
}

void PhotoSlideshowViewController::swipeToPage(int direction) {
    // Runs the same steps as a finger swipe, with the offset moved by one page width. At either
    // end the clamp leaves the offset unmoved, so no page turns.
    scrollViewWillBeginDragging();
    setPagerContentOffset(contentOffset_ + direction * pageWidth());
    scrollViewDidEndDecelerating();
}

void PhotoSlideshowViewController::pageRight() {
    int p = currentPage_;
    // Rotating moves the view of the page that left the window to the end, ready for the new last
    // page. Example with 10 pages: moving to page 2 shifts the window from 0-2 to 1-3, so it
    // rotates; moving to page 1 or page 9 keeps the window, so it does not.
    if (p >= 2 && p <= numPages_ - 2)
        std::rotate(imageViews_.begin(), imageViews_.begin() + 1, imageViews_.end());
    if (auto delegate = delegate_.lock())
        delegate->photoSlideshowDidScrollToPage(*this, p);
}

void PhotoSlideshowViewController::pageLeft() {
    int p = currentPage_;
    // The mirror rule: moving from page 2 to page 1 shifts the window from 1-3 to 0-2, and moving
    // from 8 to 7 shifts it from 7-9 to 6-8, so both rotate. Moving from 9 to 8 keeps 7-9.
    if (p >= 1 && p <= numPages_ - 3)
        std::rotate(imageViews_.begin(), imageViews_.end() - 1, imageViews_.end());
    if (auto delegate = delegate_.lock())
        delegate->photoSlideshowDidScrollToPage(*this, p);
}

// ---- Info panel and bars ----

void PhotoSlideshowViewController::showPhotoInfoView(bool /*animated*/) {
    // Every show or hide bumps panelMoves_, which cancels the effect of any delayed hide still
    // pending.
    ++panelMoves_;
    // The panel is placed as shown even when disabled, but a disabled panel stays hidden.
    photoInfoView_->setHidden(!photoInfoViewEnabled_);
    ui::Rect frame = photoInfoView_->frame();
    frame.y = bounds_.height - frame.height;
    photoInfoView_->setFrame(frame);
    infoVisible_ = true;
    setNeedsDisplay();
}

void PhotoSlideshowViewController::hidePhotoInfoView(bool animated) {
    int move = ++panelMoves_;
    if (!photoInfoViewEnabled_)
        photoInfoView_->setHidden(true);
    ui::Rect frame = photoInfoView_->frame();
    frame.y = bounds_.height;
    photoInfoView_->setFrame(frame);
    infoVisible_ = false;
    if (animated) {
        // Hidden once it has slid away, unless shown again meanwhile.
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        // The timer only hides the panel if no show or hide has happened since, which it checks by
        // comparing its move number.
        platform::mainLoop().after(kInfoPanelAnimationSeconds, [weak, move] {
            auto self = std::static_pointer_cast<PhotoSlideshowViewController>(weak.lock());
            if (self && self->panelMoves_ == move) {
                self->photoInfoView_->setHidden(true);
                self->setNeedsDisplay();
            }
        });
    }
    setNeedsDisplay();
}

void PhotoSlideshowViewController::updatePhotoInfo() {
    // Re-applies the current state after a page change. showPhotoInfoView ignores its argument,
    // and the hidden case hides without starting a timer.
    if (infoVisible_)
        showPhotoInfoView(photoInfoView_->frame().y == bounds_.height);
    else
        hidePhotoInfoView(false);
}

void PhotoSlideshowViewController::togglePhotoInfoView() {
    VELMO_ASSERT_MAIN_THREAD();
    auto navigation = navigationController();
    if (infoVisible_) {
        // With a custom bar, hiding slides the bar up by its own height and lets the pager fill
        // the screen. Without one, the navigation controller's bar is hidden if there is a
        // navigation controller.
        if (customNavBarView_) {
            customNavBarView_->setFrame({0, -customNavBarView_->frame().height,
                                         customNavBarView_->frame().width,
                                         customNavBarView_->frame().height});
            photoScrollView_->setFrame({0, 0, bounds_.width, bounds_.height});
        } else if (navigation) {
            navigation->setNavigationBarHidden(true, true);
        }
        hidePhotoInfoView(true);
    } else {
        if (customNavBarView_) {
            double height = customNavBarView_->frame().height;
            customNavBarView_->setFrame({0, 0, customNavBarView_->frame().width, height});
            // Showing puts the bar back at the top and places the pager just below it.
            photoScrollView_->setFrame({0, height, bounds_.width, bounds_.height - height});
        } else if (navigation) {
            navigation->setNavigationBarHidden(false, true);
        }
        showPhotoInfoView(true);
    }
}

bool PhotoSlideshowViewController::fullScreen() const {
    // A custom bar above the top edge means full screen; togglePhotoInfoView is what moves it
    // there.
    if (customNavBarView_)
        return customNavBarView_->frame().y < 0;
    auto navigation = navigationController();
    return navigation && navigation->navigationBarHidden();
}

// ---- Layout ----

void PhotoSlideshowViewController::layoutSubviews() {
    if (!isViewLoaded())
        return;
    auto size = platform::current().device().orientedScreenSize();
    bounds_ = {0, 0, size.width, size.height};
    ui::Rect pager = bounds_;
    if (customNavBarView_) {
        ui::Rect bar = customNavBarView_->frame();
        customNavBarView_->setFrame({0, bar.y, bounds_.width, bar.height});
        // The bar keeps its y. The pager is pushed below the bar only while the bar is on screen.
        if (bar.y >= 0) {
            pager.y = bar.height;
            pager.height -= bar.height;
        }
    }
    photoScrollView_->setFrame(pager);
    setContentSizeAndOffset();
    placePages();
    double panelHeight = photoInfoView_->frame().height;
    // The panel sits at the bottom edge while visible and just below the screen otherwise.
    photoInfoView_->setFrame({0, infoVisible_ ? bounds_.height - panelHeight : bounds_.height,
                              bounds_.width, panelHeight});
    setNeedsDisplay();
}

// ---- The previous/next control ----

void PhotoSlideshowViewController::setPageLeftButtonEnabled(bool enabled) {
    segmentEnabled_[0] = enabled;
}

void PhotoSlideshowViewController::setPageRightButtonEnabled(bool enabled) {
    segmentEnabled_[1] = enabled;
}

void PhotoSlideshowViewController::paginationButtonClick(int segment) {
    // A segment turns the page, as a swipe would: on the desktop there is no
    // swipe to turn it by.
    cancelPhotoDownload();
    // Segment 0 goes back and segment 1 goes forward, each only while enabled; a disabled segment
    // does nothing.
    if (segment == 0 && segmentEnabled_[0])
        swipeToPage(-1);
    else if (segment == 1 && segmentEnabled_[1])
        swipeToPage(1);
}

std::vector<ui::ButtonInfo> PhotoSlideshowViewController::buttons() const {
    // The glyphs are text fallbacks. An image path is added only when the bundle has a previous or
    // next png.
    std::vector<ui::ButtonInfo> segments{{"previous", segmentEnabled_[0], "\u2039"},
                                         {"next", segmentEnabled_[1], "\u203a"}};
    auto& bundle = platform::current().bundle();
    if (auto path = bundle.pathForResource("previous", "png"))
        segments[0].imagePath = *path;
    if (auto path = bundle.pathForResource("next", "png"))
        segments[1].imagePath = *path;
    return segments;
}

bool PhotoSlideshowViewController::pressButton(const std::string& name) {
    // Unknown names and disabled segments return false and change nothing.
    int segment = name == "previous" ? 0 : name == "next" ? 1 : -1;
    if (segment < 0 || !segmentEnabled_[segment])
        return false;
    paginationButtonClick(segment);
    return true;
}

void PhotoSlideshowViewController::databaseUpdated() {
    // A database update disables both segments until the next setPage or page turn sets them
    // again.
    setPageLeftButtonEnabled(false);
    setPageRightButtonEnabled(false);
    setNeedsDisplay();
}

// ---- Zoom and colours ----

void PhotoSlideshowViewController::toggleZoomLevel() {
    if (auto view = imageViewForPage(currentPage_))
        view->toggleZoomLevel();
}

void PhotoSlideshowViewController::setZoomingEnabled(bool enabled) {
    // Stored so that viewDidLoad can pass it on, and copied now to the three existing pages.
    zoomingEnabled_ = enabled;
    for (auto& view : imageViews_)
        view->zoomingEnabled = enabled;
}

void PhotoSlideshowViewController::setErrorLabelTextColor(const ui::Color& color) {
    // An unchanged colour is skipped; a new one goes to all three page views.
    if (errorLabelTextColor_ == color)
        return;
    errorLabelTextColor_ = color;
    for (auto& view : imageViews_)
        view->setErrorLabelTextColor(color);
}

void PhotoSlideshowViewController::setActivityWheelColor(const ui::Color& color) {
    if (activityWheelColor_ == color)
        return;
    activityWheelColor_ = color;
    for (auto& view : imageViews_)
        view->setActivityWheelColor(color);
}

// ---- What a backend draws ----

ui::SlideshowState PhotoSlideshowViewController::slideshowState() const {
    ui::SlideshowState state;
    state.pageCount = numPages_;
    state.currentPage = currentPage_;
    int first = minPage();
    // Pages are listed in page order starting at minPage, which holds because slot i shows page
    // first + i.
    for (int i = 0; i < windowSize(); ++i) {
        const auto& view = imageViews_[i];
        ui::SlideshowPage page;
        page.page = first + i;
        if (view->image())
            page.picture = view->image()->encoded;
        page.loading = view->isWheelAnimating();
        // The error text is reported only while the page's failure label is visible.
        if (!view->errorLabel()->isHidden())
            page.errorText = PhotoImageViewController::kErrorText;
        page.zoomScale = view->zoomScale();
        state.pages.push_back(std::move(page));
    }
    state.infoPanelShown = infoVisible_ && !photoInfoView_->isHidden();
    // The guard also covers an empty slideshow, where page 0 is not below a count of 0. A null
    // item gives no text.
    if (currentPage_ < numPages_ && images_[currentPage_]) {
        const auto& item = images_[currentPage_];
        auto detail = item->detail();
        std::string caption = detail ? detail->imageCaption().value_or("") : "";
        // The image caption is used first; the item's title is used only when the caption is
        // missing or empty.
        state.infoText = caption.empty() ? item->title().value_or("") : caption;
    }
    state.fullScreen = fullScreen();
    return state;
}

}  // namespace velmo
