#include "platform/AdKit.h"

#include "platform/Platform.h"

namespace velmo::platform {

namespace {

class UnavailableAdViewKit : public AdViewKit {
  public:
    using AdViewKit::AdViewKit;

    void request(AdRequest /*request*/) override {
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
    void closeInterstitial() override {}
    void showCloseButtonAfterDelay(double /*seconds*/) override {}
    bool isShowingInterstitial() const override { return false; }

  private:
    ScopedTimer answer_;
};

}  // namespace

std::shared_ptr<AdViewKit> makeUnavailableAdViewKit(AdKind kind) {
    return std::make_shared<UnavailableAdViewKit>(kind);
}

}  // namespace velmo::platform
