#pragma once

// The ad manager: whether ads may be shown and the factory of ad views.
// For now no ads are available.

#include <memory>
#include <string>

namespace velmo {

class QenvoAdView;

class QenvoAdManager {
  public:
    static QenvoAdManager& instance();

    // Whether any ad may be shown now.
    bool adsAvailable() const;
    bool adsAvailableForZone(const std::string& zone, const std::string& section) const;
    // An interstitial ad view for the zone and section (no availability test).
    std::shared_ptr<QenvoAdView> adInterstitialForZone(const std::string& zone,
                                                       const std::string& section);

  private:
    QenvoAdManager() = default;
};

}  // namespace velmo
