#pragma once

// One page of the photo slideshow, built in code: a zooming view holding the
// picture, a spinner in the middle, and a failure label hidden at first. It
// shows a thumbnail while the full image is on its way, then the full image
// scaled to fit. Main run loop only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Image.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace velmo {

class PhotoImageViewController : public ui::ViewController {
  public:
    static constexpr const char* kErrorText =
        "The image has failed to load.\nPlease try again later.";
    static constexpr double kMinimumZoomScale = 1.0;
    static constexpr double kMaximumZoomScale = 3.0;

    PhotoImageViewController();
    std::string className() const override { return "PhotoImageViewController"; }

    // The page's view holds, in this order, zoomingView, wheel, errorLabel.
    const std::shared_ptr<ui::View>& view() const { return view_; }
    const std::shared_ptr<ui::View>& zoomingView() const { return zoomingView_; }
    const std::shared_ptr<ui::View>& photoView() const { return photoView_; }
    const std::shared_ptr<ui::View>& wheel() const { return wheel_; }
    const std::shared_ptr<ui::View>& errorLabel() const { return errorLabel_; }
    bool isWheelAnimating() const { return wheelAnimating_; }

    // The picture shown now, thumbnail or full image.
    const std::optional<platform::Image>& image() const { return image_; }
    bool showsThumbnail() const { return image_ && !showsFullImage_; }

    // Told whenever what the page shows changes (the slideshow redraws).
    std::function<void()> onChange;

    std::string fullSizeImageUrl;
    std::string thumbUrl;
    double scale = 1;
    bool zoomingEnabled = false;
    double zoomScale() const { return zoomScale_; }

    // Clears the picture, hides the label, starts the spinner.
    void prepareForImageDownload();
    // Shows the thumbnail scaled to fit; none clears the picture.
    void setThumbnailImage(const std::optional<platform::Image>& image);
    // Shows the full image; none shows the failure label unless a
    // thumbnail is up. The spinner stops either way.
    void setFullSizeImage(const std::optional<platform::Image>& image);
    // Clears everything, fullSizeImageUrl too.
    void removeImage();
    // Zooms to the minimum, or to half-way when at the minimum; only with
    // zooming on and the full image in the media cache.
    void toggleZoomLevel();

    // The page's frame in the pager; the picture is fitted again.
    void setFrame(const ui::Rect& frame);
    void setErrorLabelTextColor(const ui::Color& color) { errorLabelTextColor_ = color; }
    void setActivityWheelColor(const ui::Color& color) { activityWheelColor_ = color; }
    const std::optional<ui::Color>& errorLabelTextColor() const { return errorLabelTextColor_; }
    const std::optional<ui::Color>& activityWheelColor() const { return activityWheelColor_; }

  private:
    void showImage(const std::optional<platform::Image>& image);
    void changed() {
        if (onChange)
            onChange();
    }
    void startWheel();
    void stopWheel();

    std::shared_ptr<ui::View> view_;
    std::shared_ptr<ui::View> zoomingView_;
    std::shared_ptr<ui::View> photoView_;
    std::shared_ptr<ui::View> wheel_;
    std::shared_ptr<ui::View> errorLabel_;
    std::optional<platform::Image> image_;
    bool showsFullImage_ = false;
    bool wheelAnimating_ = false;
    double zoomScale_ = kMinimumZoomScale;
    std::optional<ui::Color> errorLabelTextColor_;
    std::optional<ui::Color> activityWheelColor_;
};

}  // namespace velmo
