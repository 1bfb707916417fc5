/*
 * Reads the global ad switches from the "Advertising" dictionary through the base's typed getters,
 * each with its own fallback.
 */
#pragma once

// The global ad switches: the top-level keys of the "Advertising" section.

#include <cstdint>
#include <optional>
#include <string>

#include "ads/QenvoAdConfigBase.h"

namespace velmo {

class QenvoGlobalAdConfig : public QenvoAdConfigBase {
  public:
    using QenvoAdConfigBase::QenvoAdConfigBase;

    // Defaults to true, so a section without "AdsEnabled" allows ads.
    bool adsEnabled() const { return boolPropertyForKey("AdsEnabled", true); }
    std::optional<std::string> adServerUrl() const { return stringPropertyForKey("AdServerUrl"); }
    std::int64_t advertiserId() const { return integerPropertyForKey("AdvertiserId", 0); }
    bool loggingEnabled() const { return boolPropertyForKey("Logging", false); }
    bool useLocation() const { return boolPropertyForKey("UseLocation", false); }
};

}  // namespace velmo
