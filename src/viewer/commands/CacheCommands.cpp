#include "viewer/commands/CacheCommands.h"

#include "platform/Platform.h"

namespace velmo {

namespace {

platform::Preferences& store() {
    return platform::current().preferences();
}

}  // namespace

std::optional<std::string> CacheCommandBase::storageKey(const Dictionary& arguments) const {
    const std::string* key = arguments.get("key").string();
    if (!key)
        return std::nullopt;
    return std::string(kKeyPrefix) + *key;
}

void CacheCommandHasKey::internalExecute(const Dictionary& arguments) {
    auto key = storageKey(arguments);
    const bool stored = key && !store().objectForKey(*key).isNull();
    successResponse(Value(stored), QXBURLEncoding::Encoded);
}

void CacheCommandLoad::internalExecute(const Dictionary& arguments) {
    auto key = storageKey(arguments);
    if (!key) {
        successResponse(Value());
        return;
    }
    // A string goes as it is, anything else as its JSON text; null when
    // nothing is stored.
    successResponse(store().objectForKey(*key), QXBURLEncoding::Encoded);
}

void CacheCommandSave::internalExecute(const Dictionary& arguments) {
    auto key = storageKey(arguments);
    const Value& value = arguments.get("value");
    if (key && !value.isNull())
        store().setObject(*key, value);
}

void CacheCommandRemove::internalExecute(const Dictionary& arguments) {
    if (auto key = storageKey(arguments))
        store().removeObjectForKey(*key);
}

}  // namespace velmo
