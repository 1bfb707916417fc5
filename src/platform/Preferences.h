#pragma once

// The preferences store. Registered values answer absent keys and are never
// stored; stored values persist in a property-list file and survive a restart
// of the store. Writes are kept in memory until synchronize() (also called by
// the destructor), which replaces the file atomically.

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Value.h"

namespace velmo::platform {

class Preferences {
public:
    // path: the property-list file. A file that does not decode is moved aside
    // (".unreadable") with a log line, and the store starts empty.
    explicit Preferences(std::string path);
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    void registerDefaults(const Dictionary& defaults);

    // The stored value, else the registered one, else null.
    Value objectForKey(std::string_view key) const;
    bool hasStoredValue(std::string_view key) const;

    std::optional<std::string> stringForKey(std::string_view key) const;  // strings and numbers
    bool boolForKey(std::string_view key) const;            // the flag rule
    std::int64_t integerForKey(std::string_view key) const;
    double doubleForKey(std::string_view key) const;
    std::optional<Array> arrayForKey(std::string_view key) const;
    std::optional<Dictionary> dictionaryForKey(std::string_view key) const;
    std::optional<Bytes> dataForKey(std::string_view key) const;

    void setObject(std::string_view key, Value value);
    void setBool(std::string_view key, bool value) { setObject(key, Value(value)); }
    void removeObjectForKey(std::string_view key);

    // Writes the stored values to the file. Answers false (and logs) on failure.
    bool synchronize();

    // Every stored value (not the registered ones), for inspection.
    Dictionary storedValues() const;

    // Called after every set or remove with the key and new value (null when
    // removed): the headless runner reports preference writes through this.
    void setWriteObserver(std::function<void(const std::string&, const Value&)> observer);

private:
    std::string path_;
    mutable std::mutex mutex_;
    Dictionary stored_;
    Dictionary registered_;
    bool dirty_ = false;
    std::function<void(const std::string&, const Value&)> observer_;
};

}  // namespace velmo::platform
