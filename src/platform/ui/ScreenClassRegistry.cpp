/*
 * Keeps name-to-factory entries and makes screens from them through the registry held by the
 * current application context.
 */
#include "platform/ui/ScreenClassRegistry.h"

#include "platform/AppContext.h"
#include "platform/Log.h"

namespace velmo::ui {

ScreenClassRegistry& ScreenClassRegistry::shared() {
    return platform::AppContext::current().get<ScreenClassRegistry>();
}

void ScreenClassRegistry::registerClass(const std::string& name, Factory factory) {
    // Assigning through operator[] replaces any earlier factory under the same name.
    factories_[name] = std::move(factory);
}

bool ScreenClassRegistry::isRegistered(const std::string& name) const {
    return factories_.contains(name);
}

std::shared_ptr<ViewController> ScreenClassRegistry::make(const std::string& name) const {
    auto found = factories_.find(name);
    // An entry holding an empty factory is treated like a name that was never registered.
    if (found == factories_.end() || !found->second) {
        platform::log("No screen class named \"" + name + "\"; nothing opened");
        return nullptr;
    }
    return found->second();
}

}  // namespace velmo::ui
