/*
 * Configures list ads for a test through two configuration managers. The "Advertising" section
 * gets site 7 and zone 3 as defaults and zone 5 for "list", and the caller's dictionary becomes
 * the "ListAdPlacement" section.
 */
#include "support/ListAds.h"

#include "ads/QenvoAdConfigurationManager.h"
#include "qxkernel/Utility/QXConfigManager.h"

namespace velmo::testing {

void enableListAds(const Dictionary& placement) {
    QenvoAdConfigurationManager::configureWithDictionary(Dictionary{
        {"Advertising",
         Value(Dictionary{
             {"Defaults", Value(Dictionary{{"SiteId", Value(7)}, {"ZoneId", Value(3)}})},
             {"list", Value(Dictionary{{"Defaults", Value(Dictionary{{"ZoneId", Value(5)}})}})},
         })}});
    QXConfigManager::configureWithDictionary(Dictionary{{"ListAdPlacement", Value(placement)}},
                                             true);
}

}  // namespace velmo::testing
