#pragma once

// The toolkit-independent screen model. Screens of the application derive
// from ViewController; containers (navigation controller, modal presentation)
// drive the lifecycle calls. A backend (headless or desktop) watches the model
// through the ScreenHost and renders it; it never holds logic of its own.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Device.h"

namespace velmo::platform {
class WebView;
}

namespace velmo::ui {

class NavigationController;
class ListContent;
class LoadingContent;
class View;

// A panel over a screen telling the reader what is under way ("Saving...",
// "Saved"): its text on black at half opacity, with a turning spinner while
// the work runs.
struct PanelState {
    std::string text;
    bool spinner = true;
    bool operator==(const PanelState&) const = default;
};

enum class ModalTransitionStyle { CoverVertical, FlipHorizontal, CrossDissolve, PartialCurl };
enum class ModalPresentationStyle { FullScreen, PageSheet, FormSheet, Popover };

class ViewController : public std::enable_shared_from_this<ViewController> {
  public:
    ViewController();
    virtual ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // The class name reported by the headless runner and used to look up
    // screen classes by name.
    virtual std::string className() const { return "UIViewController"; }

    // Lifecycle, called by the containers. viewDidLoad runs once, before the
    // first appearance (or on loadViewIfNeeded).
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    // The device turns (a desktop window resized between portrait and
    // landscape proportions counts); the screen relays out. Delivered to
    // every screen shown in the window by ui::rotateWindow.
    virtual void willRotate(platform::Orientation /*to*/, double /*duration*/) {}
    virtual void didRotate(platform::Orientation /*from*/) {}

    void loadViewIfNeeded();
    bool isViewLoaded() const { return loaded_; }
    bool isVisible() const { return visible_; }

    std::string title;
    ModalTransitionStyle modalTransitionStyle = ModalTransitionStyle::CoverVertical;
    ModalPresentationStyle modalPresentationStyle = ModalPresentationStyle::FullScreen;

    // The navigation controller whose stack holds this screen, if any.
    std::shared_ptr<NavigationController> navigationController() const;
    std::shared_ptr<ViewController> presentedViewController() const { return presented_; }
    std::shared_ptr<ViewController> presentingViewController() const { return presenting_.lock(); }

    // Presents a screen modally over this one; completion runs once it is up
    // (on a later turn of the run loop).
    void presentViewController(std::shared_ptr<ViewController> screen, bool animated,
                               std::function<void()> completion = {});
    // Dismisses the screen this one presents (or, called on the presented
    // screen, itself); completion runs once it is gone.
    void dismissViewController(bool animated, std::function<void()> completion = {});

    // What the screen shows that a backend or a test can reach: its list,
    // its loading progress and its front-most web view; none by default.
    virtual ListContent* listContent() { return nullptr; }
    virtual LoadingContent* loadingContent() { return nullptr; }
    virtual std::shared_ptr<platform::WebView> frontWebView() { return nullptr; }
    // The screen's own area when it lays views out over its web view (a
    // page's ads): a backend draws the ad views it holds; none by default.
    virtual std::shared_ptr<View> pageView() const { return nullptr; }
    // Child screens shown inside this one (a container's visible children).
    virtual std::vector<std::shared_ptr<ViewController>> childScreens() const { return {}; }

    // Tells the backend the screen's content changed (list rows, title, ...).
    void setNeedsDisplay();

    // The panel over the screen, if any; showing or hiding one tells the backend.
    const std::optional<PanelState>& panel() const { return panel_; }
    void showPanel(PanelState panel);
    void hidePanel();

    // Lifecycle helpers for containers.
    void beginAppearance(bool animated);
    void endAppearance(bool animated);
    void beginDisappearance(bool animated);
    void endDisappearance(bool animated);

  private:
    friend class NavigationController;
    bool loaded_ = false;
    bool visible_ = false;
    std::weak_ptr<NavigationController> navigation_;
    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    std::optional<PanelState> panel_;
};

}  // namespace velmo::ui
