/*
 * Keeps preferences in memory and in a property-list file. Values set by the application are
 * stored and written out, while registered defaults stay in memory and answer only for keys with
 * no stored value. All access is under one mutex. setObject and removeObjectForKey mark the store
 * dirty and tell the write observer; synchronize writes the whole stored dictionary only when
 * dirty, including at destruction.
 */
#include "platform/Preferences.h"

#include <filesystem>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/PropertyList.h"

namespace velmo::platform {

Preferences::Preferences(std::string path) : path_(std::move(path)) {
    // A missing file starts with no stored values.
    if (!files::exists(path_))
        return;
    auto contents = plist::readFile(path_);
    if (contents && contents->isDictionary()) {
        stored_ = *contents->dictionary();
        return;
    }
    // Keep the unreadable file for inspection instead of overwriting it on the
    // next synchronize.
    files::moveAside(path_, contents ? "the preferences file does not hold a dictionary"
                                     : "the preferences file is not a property list");
}

Preferences::~Preferences() {
    // Writes out changes not yet synchronized; a failure is only logged.
    synchronize();
}

void Preferences::registerDefaults(const Dictionary& defaults) {
    std::lock_guard lock(mutex_);
    // A later registration replaces an earlier default for the same key.
    for (const auto& [key, value] : defaults)
        registered_.set(key, value);
}

Value Preferences::objectForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    // A stored value wins over a registered default; with neither, the answer is a null Value.
    if (const Value* value = stored_.find(key))
        return *value;
    if (const Value* value = registered_.find(key))
        return *value;
    return {};
}

bool Preferences::hasStoredValue(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return stored_.contains(key);
}

std::optional<std::string> Preferences::stringForKey(std::string_view key) const {
    Value value = objectForKey(key);
    // Numbers are answered as text too; any other kind gives none.
    if (value.isString() || value.isNumber())
        return value.stringValue();
    return std::nullopt;
}

bool Preferences::boolForKey(std::string_view key) const {
    return objectForKey(key).boolValue();
}

std::int64_t Preferences::integerForKey(std::string_view key) const {
    return objectForKey(key).intValue();
}

double Preferences::doubleForKey(std::string_view key) const {
    return objectForKey(key).doubleValue();
}

std::optional<Array> Preferences::arrayForKey(std::string_view key) const {
    Value value = objectForKey(key);
    if (const Array* array = value.array())
        return *array;
    return std::nullopt;
}

std::optional<Dictionary> Preferences::dictionaryForKey(std::string_view key) const {
    Value value = objectForKey(key);
    if (const Dictionary* dictionary = value.dictionary())
        return *dictionary;
    return std::nullopt;
}

std::optional<Bytes> Preferences::dataForKey(std::string_view key) const {
    Value value = objectForKey(key);
    if (const Bytes* data = value.data())
        return *data;
    return std::nullopt;
}

void Preferences::setObject(std::string_view key, Value value) {
    // Storing null is removing, as on the phone platform.
    if (value.isNull()) {
        removeObjectForKey(key);
        return;
    }
    std::function<void(const std::string&, const Value&)> observer;
    {
        std::lock_guard lock(mutex_);
        stored_.set(std::string(key), value);
        dirty_ = true;
        // The observer is copied under the lock and called after the lock is released. This lets
        // it read or set preferences without locking the mutex a second time on the same thread.
        observer = observer_;
    }
    if (observer)
        observer(std::string(key), value);
}

void Preferences::removeObjectForKey(std::string_view key) {
    std::function<void(const std::string&, const Value&)> observer;
    {
        std::lock_guard lock(mutex_);
        // Removing an absent key changes nothing: there is no dirty mark and no observer call.
        if (!stored_.remove(key))
            return;
        dirty_ = true;
        observer = observer_;
    }
    // The observer learns of a removal through a null Value.
    if (observer)
        observer(std::string(key), Value());
}

bool Preferences::synchronize() {
    std::lock_guard lock(mutex_);
    // With nothing changed, the file is not touched and the call counts as a success.
    if (!dirty_)
        return true;
    std::error_code error;
    auto directory = std::filesystem::path(path_).parent_path();
    // An error in creating the directory is ignored here; it shows up as the write failing.
    if (!directory.empty())
        std::filesystem::create_directories(directory, error);
    // Only stored values are written, never the registered defaults. On failure dirty_ stays set,
    // so the next synchronize tries again.
    if (!files::writeAtomically(path_, plist::toXml(Value(stored_)))) {
        log("preferences: could not write " + path_);
        return false;
    }
    dirty_ = false;
    return true;
}

Dictionary Preferences::storedValues() const {
    std::lock_guard lock(mutex_);
    return stored_;
}

void Preferences::setWriteObserver(std::function<void(const std::string&, const Value&)> observer) {
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

}  // namespace velmo::platform
