#include "bridge/QXBManager.h"

#include <algorithm>
#include <mutex>

#include "bridge/QXBCommandSet.h"

namespace velmo {

namespace {

struct Registry {
    std::mutex lock;
    std::vector<std::string> names;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

}  // namespace

void QXBManager::registerCommandSet(const QXBCommandSet& set) {
    std::lock_guard guard(registry().lock);
    for (const std::string& name : set.commandNames()) {
        auto& names = registry().names;
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
}

bool QXBManager::isRegistered(const std::string& commandName) {
    std::lock_guard guard(registry().lock);
    const auto& names = registry().names;
    return std::find(names.begin(), names.end(), commandName) != names.end();
}

void QXBManager::resetForTesting() {
    std::lock_guard guard(registry().lock);
    registry().names.clear();
}

}  // namespace velmo
