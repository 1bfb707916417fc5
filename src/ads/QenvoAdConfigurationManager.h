#pragma once

// The ad configuration: a private copy of the "Advertising" section, given
// by the application delegate at launch and after every applied update, and
// the per-zone, per-section records merged from it.
//
// Merged records are cached for the life of the application context under
// "zone_section": a later configuration does not change a pair that has been
// asked for already (the application shows the same ad setup for a section
// until it restarts). Everything here runs under the store's one lock, so a
// merge and its cache entry never mix two configurations.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ads/QenvoAdConfig.h"
#include "ads/QenvoGlobalAdConfig.h"
#include "platform/Value.h"

namespace velmo {

class QenvoAdConfigurationManager {
  public:
    QenvoAdConfigurationManager() = delete;

    // Replaces the configuration with the entries of the dictionary
    // ({"Advertising": section}); none empties it. Answers whether one was given.
    static bool configureWithDictionary(const Dictionary& dictionary);
    static bool configureWithDictionary(const Dictionary* dictionary);
    // Reads a property list; data that does not decode to a dictionary
    // empties the configuration and answers false.
    static bool configureWithData(std::string_view data);

    // An entry of the configuration; null when absent.
    static Value configForKey(std::string_view key);
    // The switches of the "Advertising" entry; none when it is not a dictionary.
    static std::shared_ptr<const QenvoGlobalAdConfig> globalConfig();
    // The merged settings of the zone in the section (empty: none). Without
    // an "Advertising" dictionary: a record of defaults (no ad). Without a
    // zone entry holding a "Defaults" dictionary: none.
    static std::shared_ptr<const QenvoAdConfig> configForZone(const std::string& zone,
                                                              const std::string& section = "");
    // Whether that record exists with site and zone numbers above 0.
    static bool hasConfigForZone(const std::string& zone, const std::string& section = "");
};

}  // namespace velmo
