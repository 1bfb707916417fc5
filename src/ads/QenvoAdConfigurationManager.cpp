#include "ads/QenvoAdConfigurationManager.h"

#include <mutex>

namespace velmo {

namespace {

struct AdConfigurationStore {
    std::mutex lock;
    std::shared_ptr<const Dictionary> contents = std::make_shared<const Dictionary>();
};

AdConfigurationStore& adStore() {
    static AdConfigurationStore instance;
    return instance;
}

}  // namespace

bool QenvoAdConfigurationManager::configureWithDictionary(const Dictionary& dictionary) {
    std::lock_guard guard(adStore().lock);
    adStore().contents = std::make_shared<const Dictionary>(dictionary);
    return true;
}

std::shared_ptr<const Dictionary> QenvoAdConfigurationManager::configuration() {
    std::lock_guard guard(adStore().lock);
    return adStore().contents;
}

void QenvoAdConfigurationManager::resetForTesting() {
    std::lock_guard guard(adStore().lock);
    adStore().contents = std::make_shared<const Dictionary>();
}

}  // namespace velmo
