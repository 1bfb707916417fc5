#pragma once

// Ad tests run on the headless platform with the ad configuration set by the
// test and the stand-in ad server answering on the virtual clock.

#include <string>
#include <vector>

#include "ads/AdCounter.h"
#include "ads/QenvoAdConfigurationManager.h"
#include "ads/QenvoAdManager.h"
#include "platform/Value.h"
#include "support/HeadlessTest.h"

namespace velmo::testing {

class AdsTest : public HeadlessTest {
  protected:
    // Configures {"Advertising": advertising}; the ad manager copies its
    // switches when first used after it.
    static void configureAdvertising(const Dictionary& advertising) {
        QenvoAdConfigurationManager::configureWithDictionary(
            Dictionary{{"Advertising", Value(advertising)}});
    }
    // A zone entry whose "Defaults" has the zone number (and the site 7).
    static Value zone(int zoneId, Dictionary extra = {}) {
        Dictionary defaults{{"SiteId", Value(7)}, {"ZoneId", Value(zoneId)}};
        for (const auto& [key, value] : extra)
            defaults.set(key, value);
        return Value(Dictionary{{"Defaults", Value(defaults)}});
    }

    platform::HeadlessAdServer& adServer() { return platform().adServer(); }
    // The zone numbers of every ad request so far, in order.
    std::vector<std::int64_t> requestedZones() {
        std::vector<std::int64_t> zones;
        for (const auto& request : adServer().requestLog())
            zones.push_back(request.zone);
        return zones;
    }
};

}  // namespace velmo::testing
