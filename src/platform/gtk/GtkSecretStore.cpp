/*
 * Reads and writes secrets in the Secret Service through one schema keyed by the attribute "name".
 * At the first error it switches for good to an in-memory store. After that, every call goes to
 * memory_ without trying the service again.
 */
#include "platform/gtk/GtkSecretStore.h"

#include <libsecret/secret.h>

#include "platform/Log.h"

namespace velmo::platform {
namespace {

const SecretSchema* schema() {
    // The schema is built once and shared by every call; the entry with a null name ends its
    // attribute list.
    static const SecretSchema kSchema = {
        "org.velmo.Credential",
        SECRET_SCHEMA_NONE,
        {{"name", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr};
    return &kSchema;
}

}  // namespace

void GtkSecretStore::fallBack(const char* why) {
    // exchange returns the previous value, so only the first failure logs, even when two threads
    // fail at once.
    if (!inMemory_.exchange(true))
        log("credentials: the Secret Service is not available (" + std::string(why) +
            "); passwords are kept in memory for this run only");
}

std::string GtkSecretStore::kind() const {
    return inMemory_ ? "memory" : "Secret Service";
}

std::optional<std::string> GtkSecretStore::secret(std::string_view name) {
    if (inMemory_)
        return memory_.secret(name);
    std::string key(name);
    GError* error = nullptr;
    gchar* found =
        secret_password_lookup_sync(schema(), nullptr, &error, "name", key.c_str(), nullptr);
    if (error) {
        fallBack(error->message);
        g_error_free(error);
        return memory_.secret(name);
    }
    // No error and no result means nothing is stored under the name.
    if (!found)
        return std::nullopt;
    std::string value(found);
    secret_password_free(found);
    return value;
}

bool GtkSecretStore::setSecret(std::string_view name, const std::string& secret) {
    if (inMemory_)
        return memory_.setSecret(name, secret);
    std::string key(name);
    GError* error = nullptr;
    // An empty secret clears the stored entry instead of storing an empty password.
    if (secret.empty()) {
        secret_password_clear_sync(schema(), nullptr, &error, "name", key.c_str(), nullptr);
    } else {
        std::string label = "Velmo: " + key;
        secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                   secret.c_str(), nullptr, &error, "name", key.c_str(), nullptr);
    }
    if (error) {
        fallBack(error->message);
        g_error_free(error);
        // The secret that could not reach the service is kept in memory, so the rest of the run
        // still sees it.
        return memory_.setSecret(name, secret);
    }
    return true;
}

}  // namespace velmo::platform
