#pragma once

// A rectangle of the screen model that other views are laid out in: ad
// slots, the page areas ads are placed on, list cells. It holds what a
// backend draws (frame, alpha, visibility, background colour, subviews) and
// what placement reads (resizing flags). Frames are in points, relative to
// the superview.
//
// Alpha fades follow the phone platform: the view's alpha takes its final
// value at once (what the code reads back), the backend animates what the
// reader sees over the duration, and the completion runs on the main run
// loop when the fade ends. A view runs one fade at a time: a new fade or
// cancelAnimations() drops the pending completion. All on the main thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Device.h"
#include "platform/RunLoop.h"
#include "platform/WebView.h"

namespace velmo::ui {

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    platform::Size size() const { return {width, height}; }
    bool operator==(const Rect&) const = default;
};

struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;
    bool operator==(const Color&) const = default;
};

// The platform's view-resizing flags: how a view follows its superview's
// size changes. Placement reads two of them: a flexible left margin keeps a
// view against the right edge, a flexible top margin against the bottom.
namespace autoresizing {
inline constexpr unsigned kNone = 0;
inline constexpr unsigned kFlexibleLeftMargin = 1;
inline constexpr unsigned kFlexibleWidth = 2;
inline constexpr unsigned kFlexibleRightMargin = 4;
inline constexpr unsigned kFlexibleTopMargin = 8;
inline constexpr unsigned kFlexibleHeight = 16;
inline constexpr unsigned kFlexibleBottomMargin = 32;
}  // namespace autoresizing

// An image resource of the bundle, as an image view shows it.
struct Image {
    std::string name;  // the resource name asked for
    std::string path;  // where the bundle holds it
};

class View : public std::enable_shared_from_this<View> {
  public:
    explicit View(Rect frame = {});
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    const Rect& frame() const { return frame_; }
    void setFrame(const Rect& frame) { frame_ = frame; }
    // The frame's size at the origin.
    Rect bounds() const { return {0, 0, frame_.width, frame_.height}; }

    double alpha() const { return alpha_; }
    // Clamped to 0...1.
    void setAlpha(double alpha);
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }
    unsigned autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
    const std::optional<Color>& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<Color> color) { backgroundColor_ = color; }
    // The image an image view shows (none for other views).
    const std::optional<Image>& image() const { return image_; }
    void setImage(std::optional<Image> image) { image_ = std::move(image); }
    // The text a text view shows (a text ad; none for other views).
    const std::optional<std::string>& text() const { return text_; }
    void setText(std::optional<std::string> text) { text_ = std::move(text); }
    // A web view that fills the view (a rich-media ad), or none.
    const std::shared_ptr<platform::WebView>& webView() const { return webView_; }
    void setWebView(std::shared_ptr<platform::WebView> webView) { webView_ = std::move(webView); }
    // What a tap on the view does (an image or text ad opens its address);
    // tap() runs it when there is one and answers whether there was.
    void setTapHandler(std::function<void()> handler) { tapHandler_ = std::move(handler); }
    bool isTappable() const { return static_cast<bool>(tapHandler_); }
    bool tap() {
        if (!tapHandler_)
            return false;
        auto handler = tapHandler_;
        handler();
        return true;
    }
    // Counts changes of what the view shows, so a backend knows when to draw
    // it anew.
    std::uint64_t contentGeneration() const { return contentGeneration_; }
    void contentChanged() { ++contentGeneration_; }

    // What reports and tests call the view ("ad", "offline-image", ...).
    std::string name;

    std::shared_ptr<View> superview() const { return superview_.lock(); }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    // Adds the view on top of the others, taking it from its old superview.
    void addSubview(const std::shared_ptr<View>& view);
    // Takes the view out of its superview; nothing when it has none.
    void removeFromSuperview();
    bool isDescendantOf(const View& ancestor) const;

    // Fades to `alpha` over `duration` seconds; the completion runs on the
    // main loop when the fade ends (on a later turn even for a duration of 0).
    void animateAlpha(double alpha, double duration, std::function<void()> completion = {});
    bool isAnimating() const { return animation_.isValid(); }
    // Stops the fade in progress; its completion never runs.
    void cancelAnimations() { animation_.cancel(); }

  private:
    Rect frame_;
    double alpha_ = 1;
    bool hidden_ = false;
    unsigned autoresizingMask_ = autoresizing::kNone;
    std::optional<Color> backgroundColor_;
    std::optional<Image> image_;
    std::optional<std::string> text_;
    std::shared_ptr<platform::WebView> webView_;
    std::function<void()> tapHandler_;
    std::uint64_t contentGeneration_ = 0;
    std::weak_ptr<View> superview_;
    std::vector<std::shared_ptr<View>> subviews_;
    platform::ScopedTimer animation_;
};

}  // namespace velmo::ui
