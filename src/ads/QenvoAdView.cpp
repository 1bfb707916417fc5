#include "ads/QenvoAdView.h"

#include "platform/Platform.h"

namespace velmo {

void QenvoAdView::update() {
    // No ad server exchange yet: every request fails, as an unreachable server would.
    std::weak_ptr<QenvoAdView> weakSelf = weak_from_this();
    platform::mainLoop().post([weakSelf] {
        auto self = weakSelf.lock();
        if (!self)
            return;
        if (auto target = self->delegate.lock())
            target->adViewDidFailToReceiveAd(*self, -1);
    });
}

}  // namespace velmo
