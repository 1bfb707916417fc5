/*
 * Drives one slideshow page: the constructor builds the view tree once, setFrame lays it out for
 * the pager, and the image setters switch between empty with a spinner, thumbnail, and full image.
 * image_ and showsFullImage_ together record what is on show. Every change to the picture goes
 * through showImage, so onChange fires and the slideshow redraws. For network pictures the
 * slideshow calls prepareForImageDownload, then setThumbnailImage, then setFullSizeImage, which
 * stops the spinner whatever it receives.
 */
#include "media/PhotoImageViewController.h"

#include <algorithm>

#include "Classes/Database/MediaCache.h"
#include "platform/MainThread.h"

namespace velmo {

namespace {

// The picture scaled to fit the bounds, aspect kept, centred.
ui::Rect photoFittedRect(const platform::Image& image, const ui::Rect& bounds) {
    // A zero-sized picture would divide by zero, and zero-sized bounds would give an empty frame,
    // so the bounds are returned unchanged.
    if (image.width <= 0 || image.height <= 0 || bounds.width <= 0 || bounds.height <= 0)
        return bounds;
    // Example: a 400x200 picture in 320x480 bounds gives factor min(0.8, 2.4) = 0.8, so it becomes
    // 320x160 placed at (0, 160). The origin is relative to the bounds and is not shifted by
    // bounds.x or bounds.y.
    double factor = std::min(bounds.width / image.width, bounds.height / image.height);
    double width = image.width * factor;
    double height = image.height * factor;
    return {(bounds.width - width) / 2, (bounds.height - height) / 2, width, height};
}

}  // namespace

PhotoImageViewController::PhotoImageViewController()
    : view_(std::make_shared<ui::View>()),
      zoomingView_(std::make_shared<ui::View>()),
      photoView_(std::make_shared<ui::View>()),
      wheel_(std::make_shared<ui::View>(ui::Rect{0, 0, 37, 37})),
      errorLabel_(std::make_shared<ui::View>()) {
    view_->name = "photo-page";
    zoomingView_->name = "zooming";
    photoView_->name = "photo";
    wheel_->name = "wheel";
    errorLabel_->name = "error-label";
    zoomingView_->addSubview(photoView_);
    view_->addSubview(zoomingView_);
    view_->addSubview(wheel_);
    view_->addSubview(errorLabel_);
    wheel_->setHidden(true);
    errorLabel_->setText(std::string(kErrorText));
    errorLabel_->setHidden(true);
}

void PhotoImageViewController::setFrame(const ui::Rect& frame) {
    view_->setFrame(frame);
    ui::Rect bounds = view_->bounds();
    zoomingView_->setFrame(bounds);
    // The 37-point spinner is centred. The label is inset 10 points on each side, is 120 tall and
    // is centred vertically; its width never drops below zero on narrow frames.
    wheel_->setFrame({(bounds.width - 37) / 2, (bounds.height - 37) / 2, 37, 37});
    errorLabel_->setFrame({10, (bounds.height - 120) / 2, std::max(0.0, bounds.width - 20), 120});
    if (image_) {
        // Re-running setFullSizeImage refills the zooming view, but it also hides the label, stops
        // the spinner and calls onChange. A thumbnail is only refitted to the new bounds.
        if (showsFullImage_)
            setFullSizeImage(image_);
        else
            photoView_->setFrame(photoFittedRect(*image_, zoomingView_->bounds()));
    } else {
        // With no picture, the photo view fills the zooming view, ready for whichever image comes
        // next.
        photoView_->setFrame(zoomingView_->bounds());
    }
}

void PhotoImageViewController::startWheel() {
    wheelAnimating_ = true;
    wheel_->setHidden(false);
}

void PhotoImageViewController::stopWheel() {
    wheelAnimating_ = false;
    wheel_->setHidden(true);
}

void PhotoImageViewController::showImage(const std::optional<platform::Image>& image) {
    image_ = image;
    photoView_->contentChanged();
    changed();
}

void PhotoImageViewController::prepareForImageDownload() {
    VELMO_ASSERT_MAIN_THREAD();
    showsFullImage_ = false;
    showImage(std::nullopt);
    // Page views are reused for other pages, so a failure label left over from an earlier page is
    // hidden here.
    errorLabel_->setHidden(true);
    startWheel();
}

void PhotoImageViewController::setThumbnailImage(const std::optional<platform::Image>& image) {
    showsFullImage_ = false;
    showImage(image);
    if (image) {
        photoView_->setFrame(photoFittedRect(*image, zoomingView_->bounds()));
        // The full picture asked for ahead may have failed before the
        // thumbnail came: a picture on show says no failure.
        errorLabel_->setHidden(true);
    }
}

void PhotoImageViewController::setFullSizeImage(const std::optional<platform::Image>& image) {
    VELMO_ASSERT_MAIN_THREAD();
    if (image) {
        errorLabel_->setHidden(true);
        showsFullImage_ = true;
        showImage(image);
        // The image view fills the zooming view; the picture is fitted in it.
        photoView_->setFrame(zoomingView_->bounds());
    } else if (!image_) {
        errorLabel_->setHidden(false);
    }
    stopWheel();
    // onChange fires here even though showImage may already have fired it, so a failure or a
    // spinner stop on its own still redraws.
    changed();
}

void PhotoImageViewController::removeImage() {
    showsFullImage_ = false;
    showImage(std::nullopt);
    stopWheel();
    errorLabel_->setHidden(true);
    // With the address cleared, toggleZoomLevel does nothing until a full image's address is set
    // again.
    fullSizeImageUrl.clear();
}

void PhotoImageViewController::toggleZoomLevel() {
    // Nothing happens unless zooming is on and the full image's address is already in the media
    // cache.
    if (!zoomingEnabled || fullSizeImageUrl.empty() ||
        !MediaCache::instance()->haveImageForURL(fullSizeImageUrl))
        return;
    // With scales 1 and 3, any scale above 1 goes back to 1, and 1 goes to the half-way scale 2.
    if (zoomScale_ > kMinimumZoomScale)
        zoomScale_ = kMinimumZoomScale;
    else
        zoomScale_ = (kMinimumZoomScale + kMaximumZoomScale) / 2;
    changed();
}

}  // namespace velmo
