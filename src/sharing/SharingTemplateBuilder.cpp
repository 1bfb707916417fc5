/*
 * Keeps a table of named share-text builders for each application context, seeded with the plain
 * builder under the default name, and picks the one the configuration names.
 */
#include "sharing/SharingTemplateBuilder.h"

#include <map>

#include "platform/AppContext.h"
#include "platform/Log.h"
#include "qxkernel/Utility/QXConfigManager.h"
#include "qxkernel/Utility/QXConfigSections.h"

namespace velmo {
namespace {

struct Builders {
    std::map<std::string, std::shared_ptr<const SharingTemplateBuilder>> named{
        {SharingTemplateBuilder::kDefaultName, std::make_shared<SharingTemplateBuilder>()}};
};

Builders& builders() {
    return platform::AppContext::current().get<Builders>();
}

}  // namespace

void SharingTemplateBuilder::registerBuilder(
    const std::string& name, std::shared_ptr<const SharingTemplateBuilder> builder) {
    // A null builder is ignored, so the default name always maps to some builder and named.at
    // below cannot throw.
    if (builder)
        builders().named[name] = std::move(builder);
}

std::shared_ptr<const SharingTemplateBuilder>
SharingTemplateBuilder::getAppSpecificSharingHelper() {
    auto& named = builders().named;
    auto sharing = QXConfigManager::dictionaryForKey(config::kSharing);
    const std::string* helper = sharing ? sharing->get("Helper").string() : nullptr;
    // A "Helper" that is absent or not a string falls straight to the default without a log line.
    if (helper) {
        if (auto found = named.find(*helper); found != named.end())
            return found->second;
        platform::log("sharing: no template builder \"" + *helper + "\"; using " + kDefaultName);
    }
    return named.at(kDefaultName);
}

}  // namespace velmo
