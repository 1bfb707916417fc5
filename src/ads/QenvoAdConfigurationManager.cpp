/*
 * Keeps the application's ad configuration in a store owned by the application context and builds
 * per-zone records from it. The configure calls swap in a fresh immutable copy under the store's
 * lock, and readers take what they need under the same lock. configForZone merges three layers of
 * the "Advertising" section into one dictionary, caches it by "zone_section" and wraps it in a
 * QenvoAdConfig; nothing here clears that cache when a new configuration arrives.
 */
#include "ads/QenvoAdConfigurationManager.h"

#include <map>
#include <mutex>

#include "platform/AppContext.h"
#include "platform/PropertyList.h"

namespace velmo {

namespace {

constexpr std::string_view kAdvertising = "Advertising";
constexpr std::string_view kDefaults = "Defaults";

struct AdConfigurationStore {
    std::mutex lock;
    // Starts empty, so reads made before any configure call find no entries.
    std::shared_ptr<const Dictionary> contents = std::make_shared<const Dictionary>();
    // "zone_section" → merged ad-unit settings.
    std::map<std::string, std::shared_ptr<const Dictionary>, std::less<>> merged;
};

// Held for the length of a call: the context may let go of it meanwhile.
std::shared_ptr<AdConfigurationStore> adStore() {
    return platform::AppContext::current().shared<AdConfigurationStore>();
}

// Copies every entry of `layer` over `into`, replacing whole values.
void mergeLayer(Dictionary& into, const Value& layer) {
    if (const Dictionary* entries = layer.dictionary()) {
        for (const auto& [key, value] : *entries)
            into.set(key, value);
    }
}

}  // namespace

bool QenvoAdConfigurationManager::configureWithDictionary(const Dictionary& dictionary) {
    return configureWithDictionary(&dictionary);
}

bool QenvoAdConfigurationManager::configureWithDictionary(const Dictionary* dictionary) {
    // The copy is made before the lock is taken, so its cost is not paid while holding the lock; a
    // null pointer installs an empty dictionary.
    auto contents = std::make_shared<const Dictionary>(dictionary ? *dictionary : Dictionary{});
    auto store = adStore();
    std::lock_guard guard(store->lock);
    store->contents = std::move(contents);
    return dictionary != nullptr;
}

bool QenvoAdConfigurationManager::configureWithData(std::string_view data) {
    std::optional<Value> parsed = plist::parse(data);
    const Dictionary* dictionary = parsed ? parsed->dictionary() : nullptr;
    return configureWithDictionary(dictionary);
}

Value QenvoAdConfigurationManager::configForKey(std::string_view key) {
    auto store = adStore();
    std::lock_guard guard(store->lock);
    // Returned by value, so the caller keeps it after the lock is released, and a later configure
    // cannot change it.
    return store->contents->get(key);
}

std::shared_ptr<const QenvoGlobalAdConfig> QenvoAdConfigurationManager::globalConfig() {
    auto section = configForKey(kAdvertising).sharedDictionary();
    if (!section)
        return nullptr;
    return std::make_shared<const QenvoGlobalAdConfig>(std::move(section));
}

std::shared_ptr<const QenvoAdConfig> QenvoAdConfigurationManager::configForZone(
    const std::string& zone, const std::string& section) {
    // An empty section still gives a key, e.g. zone "top" gives "top_".
    std::string key = zone + "_" + section;
    auto store = adStore();
    std::lock_guard guard(store->lock);
    if (auto cached = store->merged.find(key); cached != store->merged.end())
        return std::make_shared<const QenvoAdConfig>(cached->second, zone, section);

    const Value& advertising = store->contents->get(kAdvertising);
    // With no section at all the record wraps a null dictionary, which the base replaces with an
    // empty one, so every getter reads its default; this case is not cached.
    if (!advertising.isDictionary())
        return std::make_shared<const QenvoAdConfig>(nullptr, zone, section);
    const Value& zoneEntry = advertising[zone];
    if (!zoneEntry.isDictionary() || !zoneEntry[kDefaults].isDictionary())
        return nullptr;

    // Later layers replace whole values of earlier ones: the global defaults, then the zone's
    // defaults, then its section. A key set both in the zone's defaults and in the section takes
    // the section's value.
    Dictionary merged;
    mergeLayer(merged, advertising[kDefaults]);
    mergeLayer(merged, zoneEntry[kDefaults]);
    if (!section.empty())
        mergeLayer(merged, zoneEntry[section]);
    auto shared = std::make_shared<const Dictionary>(std::move(merged));
    store->merged.emplace(std::move(key), shared);
    return std::make_shared<const QenvoAdConfig>(std::move(shared), zone, section);
}

bool QenvoAdConfigurationManager::hasConfigForZone(const std::string& zone,
                                                   const std::string& section) {
    auto config = configForZone(zone, section);
    return config && config->siteId() > 0 && config->zoneId() > 0;
}

}  // namespace velmo
