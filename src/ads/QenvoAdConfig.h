#pragma once

// The settings of one ad zone in one section (ad area), merged from the
// section-wide, zone-wide and per-section "Defaults" of the "Advertising"
// section. A site or zone number of 0 means no ad for that slot.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ads/QenvoAdConfigBase.h"

namespace velmo {

class QenvoAdConfig : public QenvoAdConfigBase {
  public:
    QenvoAdConfig(std::shared_ptr<const Dictionary> configDictionary, std::string zoneName,
                  std::string adArea);

    // A record holding only "SiteId" and "ZoneId".
    static std::shared_ptr<const QenvoAdConfig> createAdConfigWithSite(std::int64_t site,
                                                                       std::int64_t zone);

    const std::string& zoneName() const { return zoneName_; }
    // The section the record was merged for; empty when none.
    const std::string& adArea() const { return adArea_; }

    std::int64_t siteId() const { return integerPropertyForKey("SiteId", 0); }
    std::int64_t zoneId() const { return integerPropertyForKey("ZoneId", 0); }
    AdSize portraitSize() const { return sizePropertyForKey("PortraitSize", {}); }
    AdSize landscapeSize() const { return sizePropertyForKey("LandscapeSize", {}); }
    AdSize minimumPortraitSize() const { return sizePropertyForKey("MinimumPortraitSize", {}); }
    AdSize minimumLandscapeSize() const { return sizePropertyForKey("MinimumLandscapeSize", {}); }
    std::optional<std::string> portraitOfflineImageName() const {
        return stringPropertyForKey("PortraitOfflineAdImage");
    }
    std::optional<std::string> landscapeOfflineImageName() const {
        return stringPropertyForKey("LandscapeOfflineAdImage");
    }
    bool debugTransparency() const { return boolPropertyForKey("DebugTransparency", false); }

  private:
    std::string zoneName_;
    std::string adArea_;
};

}  // namespace velmo
