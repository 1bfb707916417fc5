#include "viewer/commands/CacheCommands.h"

#include "platform/Platform.h"

namespace velmo {

namespace {

platform::Preferences& store() {
    return platform::current().preferences();
}

// The preferences file cannot hold a NUL inside a string (its strings end
// at the first one), so such a string is stored as its bytes, and read
// back into the string; arrays (a repeated key) element by element.
Value storable(const Value& value) {
    if (const std::string* text = value.string()) {
        if (text->find('\0') == std::string::npos)
            return value;
        return Value(Bytes(text->begin(), text->end()));
    }
    if (const Array* array = value.array()) {
        Array stored;
        stored.reserve(array->size());
        for (const Value& each : *array)
            stored.push_back(storable(each));
        return Value(std::move(stored));
    }
    return value;
}

Value loaded(const Value& stored) {
    if (const Bytes* bytes = stored.data())
        return Value(std::string(bytes->begin(), bytes->end()));
    if (const Array* array = stored.array()) {
        Array values;
        values.reserve(array->size());
        for (const Value& each : *array)
            values.push_back(loaded(each));
        return Value(std::move(values));
    }
    return stored;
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
    successResponse(loaded(store().objectForKey(*key)), QXBURLEncoding::Encoded);
}

void CacheCommandSave::internalExecute(const Dictionary& arguments) {
    auto key = storageKey(arguments);
    const Value& value = arguments.get("value");
    if (key && !value.isNull())
        store().setObject(*key, storable(value));
}

void CacheCommandRemove::internalExecute(const Dictionary& arguments) {
    if (auto key = storageKey(arguments))
        store().removeObjectForKey(*key);
}

}  // namespace velmo
