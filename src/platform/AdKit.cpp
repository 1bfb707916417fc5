/*
 * Implements the base kit's interstitial close button and a kit for platforms without an ad
 * component. The button's timer fires only for a kit that still exists, and makes the button
 * visible only while the interstitial is showing. The unavailable kit answers each request with a
 * failure on a later turn.
 */
#include "platform/AdKit.h"

#include <algorithm>

#include "platform/Platform.h"

namespace velmo::platform {

void AdViewKit::closeInterstitial() {
    showingInterstitial_ = false;
    closeButtonVisible_ = false;
    closeButton_.cancel();
}

void AdViewKit::showCloseButtonAfterDelay(double seconds) {
    // A negative delay is clamped to 0; the timer holds the kit weakly.
    closeButton_ =
        ScopedTimer(mainLoop().schedule(std::max(seconds, 0.0), [weakSelf = weak_from_this()] {
            auto self = weakSelf.lock();
            if (self && self->showingInterstitial_)
                self->closeButtonVisible_ = true;
        }));
}

bool AdViewKit::pressCloseButton() {
    if (!showingInterstitial_ || !closeButtonVisible_)
        return false;
    // Keeps the kit alive while the delegate runs, since the delegate may drop its last reference.
    auto keep = shared_from_this();
    if (auto target = delegate())
        target->adKitCloseButtonPressed(*this);
    return true;
}

namespace {

class UnavailableAdViewKit : public AdViewKit {
  public:
    using AdViewKit::AdViewKit;

    void request(AdRequest /*request*/) override {
        // The failure comes from a main-loop timer, never inside request(); a kit gone by then
        // sends nothing.
        answer_ = ScopedTimer(mainLoop().schedule(0, [weakSelf = weak_from_this()] {
            auto self = weakSelf.lock();
            if (!self)
                return;
            if (auto target = self->delegate())
                target->adKitDidFailToReceiveAd(*self, {0, "No ad component on this platform."});
        }));
    }
    void cancel() override { answer_.cancel(); }
    bool isRequesting() const override { return answer_.isValid(); }
    std::optional<double> lastRenderTime() const override { return std::nullopt; }
    void showInterstitial() override {}
    void showCloseButtonAfterDelay(double /*seconds*/) override {}

  private:
    ScopedTimer answer_;
};

}  // namespace

std::shared_ptr<AdViewKit> makeUnavailableAdViewKit(AdKind kind) {
    return std::make_shared<UnavailableAdViewKit>(kind);
}

}  // namespace velmo::platform
