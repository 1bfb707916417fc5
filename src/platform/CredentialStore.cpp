/*
 * Holds secrets in a mutex-guarded map whose transparent comparator lets string_view names be
 * looked up without building a string.
 */
#include "platform/CredentialStore.h"

namespace velmo::platform {

std::optional<std::string> MemoryCredentialStore::secret(std::string_view name) {
    std::lock_guard lock(mutex_);
    auto found = secrets_.find(name);
    if (found == secrets_.end())
        return std::nullopt;
    return found->second;
}

bool MemoryCredentialStore::setSecret(std::string_view name, const std::string& secret) {
    std::lock_guard lock(mutex_);
    // An empty secret deletes; deleting an absent name still answers true, since the store then
    // holds nothing under it.
    if (secret.empty()) {
        if (auto found = secrets_.find(name); found != secrets_.end())
            secrets_.erase(found);
    } else {
        secrets_.insert_or_assign(std::string(name), secret);
    }
    return true;
}

}  // namespace velmo::platform
