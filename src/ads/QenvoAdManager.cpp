#include "ads/QenvoAdManager.h"

#include "ads/QenvoAdView.h"

namespace velmo {

QenvoAdManager& QenvoAdManager::instance() {
    static QenvoAdManager manager;
    return manager;
}

bool QenvoAdManager::adsAvailable() const {
    return false;
}

bool QenvoAdManager::adsAvailableForZone(const std::string& /*zone*/,
                                         const std::string& /*section*/) const {
    return adsAvailable();
}

std::shared_ptr<QenvoAdView> QenvoAdManager::adInterstitialForZone(const std::string& /*zone*/,
                                                                   const std::string& section) {
    auto view = std::make_shared<QenvoAdView>(true);
    view->adAreaName = section;
    return view;
}

}  // namespace velmo
