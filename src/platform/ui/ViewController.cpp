/*
 * Implements the screen lifecycle and modal presentation. presentViewController and
 * dismissViewController link or unlink presented_ and presenting_ and tell the ScreenHost. They
 * run the will-half of the appearance calls at once and the did-half on a later turn through
 * detail::later. They hide or reveal the covered screen only when the presentation covers it.
 * isVisible is set on the will-half, so the later half checks it to skip transitions undone in the
 * same turn. Panels and setNeedsDisplay only notify the host.
 */
#include "platform/ui/ViewController.h"

#include "platform/Log.h"
#include "platform/MainThread.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenModelSupport.h"

namespace velmo::ui {

namespace {

// The screen whose appearance a presentation covers: the navigation
// controller holding the presenter, else the presenter itself.
std::shared_ptr<ViewController> coveredBy(ViewController& presenter) {
    std::shared_ptr<ViewController> covered = presenter.weak_from_this().lock();
    while (covered) {
        // Climbs nested navigation controllers, so a screen inside a stack yields the outermost
        // controller.
        auto nav = covered->navigationController();
        if (!nav)
            break;
        covered = nav;
    }
    return covered;
}

// Full-screen presentations hide the presenter; sheets and popovers leave it
// visible on tablets (on phones every presentation is full screen).
bool coversPresenter(const ViewController& screen) {
    if (screen.modalPresentationStyle == ModalPresentationStyle::FullScreen)
        return true;
    // Without an installed platform the device counts as a phone, so every style covers.
    return !(platform::Platform::isInstalled() &&
             platform::Platform::current().device().isTablet());
}

}  // namespace

ViewController::ViewController() = default;
ViewController::~ViewController() = default;

void ViewController::loadViewIfNeeded() {
    VELMO_ASSERT_MAIN_THREAD();
    if (loaded_)
        return;
    loaded_ = true;
    viewDidLoad();
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
    return navigation_.lock();
}

void ViewController::beginAppearance(bool animated) {
    VELMO_ASSERT_MAIN_THREAD();
    loadViewIfNeeded();
    visible_ = true;
    viewWillAppear(animated);
}

void ViewController::endAppearance(bool animated) {
    VELMO_ASSERT_MAIN_THREAD();
    visible_ = true;
    viewDidAppear(animated);
}

void ViewController::beginDisappearance(bool animated) {
    VELMO_ASSERT_MAIN_THREAD();
    visible_ = false;
    viewWillDisappear(animated);
}

void ViewController::endDisappearance(bool animated) {
    VELMO_ASSERT_MAIN_THREAD();
    visible_ = false;
    viewDidDisappear(animated);
}

void ViewController::setNeedsDisplay() {
    VELMO_ASSERT_MAIN_THREAD();
    detail::tellHost([&](ScreenHost& host) { host.contentChanged(*this); });
}

void ViewController::presentViewController(std::shared_ptr<ViewController> screen, bool animated,
                                           std::function<void()> completion) {
    VELMO_ASSERT_MAIN_THREAD();
    // A null screen or this screen itself is ignored, without calling completion.
    if (!screen || screen.get() == this)
        return;
    // Only one presented screen at a time; a second request is logged and dropped, and its
    // completion never runs.
    if (presented_) {
        platform::log("screens: " + className() + " already presents " + presented_->className() +
                      "; " + screen->className() + " is not presented");
        return;
    }
    if (screen->presentingViewController()) {
        platform::log("screens: " + screen->className() + " is already presented");
        return;
    }
    presented_ = screen;
    screen->presenting_ = weak_from_this();
    screen->loadViewIfNeeded();

    auto covered = coveredBy(*this);
    // Computed before the screen appears: the presenter's side is hidden only if it was visible
    // and the presented screen's style covers it.
    bool covers = covered && covered->isVisible() && coversPresenter(*screen);
    detail::tellHost([&](ScreenHost& host) { host.presented(*this, *screen, animated); });
    if (covers)
        covered->beginDisappearance(animated);
    screen->beginAppearance(animated);
    detail::later([covered, covers, screen, animated, completion = std::move(completion)] {
        // A transition undone meanwhile (dismissed in the same turn) skips
        // its second half.
        if (screen->isVisible())
            screen->endAppearance(animated);
        if (covers && !covered->isVisible())
            covered->endDisappearance(animated);
        if (completion)
            completion();
    });
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
    VELMO_ASSERT_MAIN_THREAD();
    // Called on a presented screen with nothing over it, this dismisses itself through its
    // presenter.
    if (!presented_) {
        if (auto presenter = presenting_.lock()) {
            presenter->dismissViewController(animated, std::move(completion));
        } else if (completion) {
            // Nothing to dismiss: the caller still goes on.
            detail::later(std::move(completion));
        }
        return;
    }
    // The presented screen goes with everything presented over it.
    std::vector<std::shared_ptr<ViewController>> chain{presented_};
    while (auto next = chain.back()->presented_)
        chain.push_back(next);
    auto screen = presented_;
    for (const auto& gone : chain) {
        gone->presenting_.reset();
        gone->presented_.reset();
    }
    presented_.reset();

    std::vector<std::shared_ptr<ViewController>> disappearing;
    for (const auto& gone : chain) {
        // A screen in the chain that is already hidden, such as B under a full-screen C, gets no
        // second disappearance; the top one always begins disappearing.
        if (gone == chain.back() || gone->isVisible())
            disappearing.push_back(gone);
    }
    auto covered = coveredBy(*this);
    // Decided by the style of the screen directly presented, not of those over it.
    bool uncovers = covered && !covered->isVisible() && coversPresenter(*screen);

    detail::tellHost([&](ScreenHost& host) { host.dismissed(*this, *screen, animated); });
    for (const auto& gone : disappearing)
        gone->beginDisappearance(animated);
    if (uncovers)
        covered->beginAppearance(animated);
    detail::later([disappearing, covered, uncovers, animated, completion = std::move(completion)] {
        for (const auto& gone : disappearing) {
            if (!gone->isVisible())
                gone->endDisappearance(animated);
        }
        // Skipped if the covered screen was hidden again in the same turn, for example by a new
        // presentation.
        if (uncovers && covered->isVisible())
            covered->endAppearance(animated);
        if (completion)
            completion();
    });
}

void ViewController::showPanel(PanelState panel) {
    panel_ = std::move(panel);
    setNeedsDisplay();
}

void ViewController::hidePanel() {
    if (!panel_)
        return;
    // Only an existing panel is reset and redrawn; showPanel always redraws, even with an equal
    // panel.
    panel_.reset();
    setNeedsDisplay();
}

}  // namespace velmo::ui
