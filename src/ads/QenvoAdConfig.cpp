/*
 * Wraps an ad configuration dictionary with the zone name and section it was merged for.
 * createAdConfigWithSite builds a minimal record from only a site and a zone number, with an empty
 * zone name and ad area.
 */
#include "ads/QenvoAdConfig.h"

namespace velmo {

QenvoAdConfig::QenvoAdConfig(std::shared_ptr<const Dictionary> configDictionary,
                             std::string zoneName, std::string adArea)
    : QenvoAdConfigBase(std::move(configDictionary)),
      zoneName_(std::move(zoneName)),
      adArea_(std::move(adArea)) {}

std::shared_ptr<const QenvoAdConfig> QenvoAdConfig::createAdConfigWithSite(std::int64_t site,
                                                                           std::int64_t zone) {
    // Both numbers are stored as long long values under the keys that siteId() and zoneId() read.
    auto dictionary = std::make_shared<const Dictionary>(
        Dictionary{{"SiteId", Value(static_cast<long long>(site))},
                   {"ZoneId", Value(static_cast<long long>(zone))}});
    return std::make_shared<const QenvoAdConfig>(std::move(dictionary), "", "");
}

}  // namespace velmo
