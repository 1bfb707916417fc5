#pragma once

// The ad manager: whether ads may be shown, and the factory of ad views set
// up from the ad configuration.
//
// The four global switches (location use, advertiser id, logging, server
// address) are copied when the manager is first made and stay for the
// process; availability is read from the ad configuration on every call, so
// an update that turns ads off takes effect at once.
// Main run loop only (checked in debug and sanitizer builds).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ads/QenvoAdConfig.h"

namespace velmo {

class QenvoAdView;

class QenvoAdManager {
  public:
    static QenvoAdManager& instance();

    bool useLocation() const { return useLocation_; }
    std::int64_t advertiserId() const { return advertiserId_; }
    bool loggingEnabledInConfig() const { return loggingEnabledInConfig_; }
    const std::optional<std::string>& adServerUrl() const { return adServerUrl_; }

    // The "Advertising" section exists and "AdsEnabled" is true.
    bool adsAvailable() const;
    // And the zone has site and zone numbers above 0 in the section.
    bool adsAvailableForZone(const std::string& zone, const std::string& section) const;

    // An ad view for the zone, or none when its ads are not available. Its
    // size is the configured one for the current orientation, else the
    // fallback for that orientation.
    std::shared_ptr<QenvoAdView> adViewForZone(const std::string& zone, const std::string& section,
                                               AdSize portraitSize, AdSize landscapeSize);
    std::shared_ptr<QenvoAdView> adViewForZone(const std::string& zone,
                                               const std::string& section) {
        return adViewForZone(zone, section, {}, {});
    }
    std::shared_ptr<QenvoAdView> adViewForZone(const std::string& zone, const std::string& section,
                                               AdSize size) {
        return adViewForZone(zone, section, size, size);
    }
    // A full-screen ad view for the zone, made whatever the availability
    // (site and zone 0 without a record: its request fails).
    std::shared_ptr<QenvoAdView> adInterstitialForZone(const std::string& zone,
                                                       const std::string& section);

    // The record's size for the current orientation; the fallback for that
    // orientation when the record has none (zero in both dimensions).
    static AdSize calculateAdSize(const QenvoAdConfig* config, AdSize portraitSize,
                                  AdSize landscapeSize);
    static AdSize calculateMinimumAdSize(const QenvoAdConfig* config, AdSize portraitSize,
                                         AdSize landscapeSize);

    // The bundle identifier, and its last dot-separated part upper-cased.
    std::string appName() const;
    std::string groupCode() const;

  private:
    QenvoAdManager();

    bool useLocation_ = false;
    std::int64_t advertiserId_ = 0;
    bool loggingEnabledInConfig_ = false;
    std::optional<std::string> adServerUrl_;
};

}  // namespace velmo
