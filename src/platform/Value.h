#pragma once

// The one value type for everything the application calls a dictionary, array
// or property-list value: null, boolean, integer, real, string, data, date,
// array and dictionary with string keys.
//
// Containers are shared and immutable once inside a Value, so copying a Value
// is cheap and a section handed out stays as it was when its store is
// replaced. To change a container, copy it out (`Dictionary d = *v.dictionary()`),
// change the copy and wrap it again.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace velmo {

class Value;
class Dictionary;
using Array = std::vector<Value>;
using Bytes = std::vector<std::uint8_t>;

// A point in time, in seconds since 1970 (UTC).
struct Date {
    double secondsSince1970 = 0;
    bool operator==(const Date&) const = default;
};

class Value {
  public:
    // GCC 12's -Wshadow takes the scoped enumerators Array and Dictionary for
    // the namespace's types of those names; they cannot clash.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
    enum class Type { Null, Bool, Integer, Real, String, Data, Date, Array, Dictionary };
#pragma GCC diagnostic pop

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    Value(int i) : v_(static_cast<std::int64_t>(i)) {}
    Value(long i) : v_(static_cast<std::int64_t>(i)) {}
    Value(long long i) : v_(static_cast<std::int64_t>(i)) {}
    Value(unsigned i) : v_(static_cast<std::int64_t>(i)) {}
    // Sizes and other unsigned counts; values above the integer range are clamped.
    Value(unsigned long i) : v_(clampUnsigned(i)) {}
    Value(unsigned long long i) : v_(clampUnsigned(i)) {}
    Value(double d) : v_(d) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(Bytes data);
    Value(Date date) : v_(date) {}
    Value(Array array);
    Value(Dictionary dictionary);
    Value(std::shared_ptr<const Array> array);
    Value(std::shared_ptr<const Dictionary> dictionary);

    Type type() const {
        return static_cast<Type>(v_.index());
    }
    bool isNull() const {
        return type() == Type::Null;
    }
    bool isBool() const {
        return type() == Type::Bool;
    }
    bool isInteger() const {
        return type() == Type::Integer;
    }
    bool isReal() const {
        return type() == Type::Real;
    }
    bool isNumber() const {
        return isInteger() || isReal() || isBool();
    }
    bool isString() const {
        return type() == Type::String;
    }
    bool isData() const {
        return type() == Type::Data;
    }
    bool isDate() const {
        return type() == Type::Date;
    }
    bool isArray() const {
        return type() == Type::Array;
    }
    bool isDictionary() const {
        return type() == Type::Dictionary;
    }

    // Strict accessors: the content when the value has that type, otherwise
    // nullptr / none. A value of the wrong type counts as absent.
    const std::string* string() const;
    const Bytes* data() const;
    const Array* array() const;
    const Dictionary* dictionary() const;
    std::optional<Date> date() const;
    std::shared_ptr<const Array> sharedArray() const;
    std::shared_ptr<const Dictionary> sharedDictionary() const;

    // Reads the way the phone platform reads them.
    // boolValue: a boolean; a number that is not 0; a string that begins with
    // "Y", "y", "T", "t" or a digit 1-9 (after leading blanks, signs and zeros).
    bool boolValue() const;
    // intValue/doubleValue: numbers as they are; strings by their leading
    // numeric text, clamped, 0 when there is none; anything else 0.
    std::int64_t intValue() const;
    double doubleValue() const;
    // stringValue: a string as it is, a number as text ("3", "2.5", "1" for
    // true), "" for anything else.
    std::string stringValue() const;
    // The string when the value is one, otherwise the fallback.
    std::string stringOr(std::string_view fallback) const;

    // Dictionary and array lookups that answer a null value when the key or
    // index is absent or the value is not a container of that kind.
    const Value& operator[](std::string_view key) const;
    const Value& operator[](std::size_t index) const;
    const Value& operator[](int index) const {
        return (*this)[static_cast<std::size_t>(index)];
    }
    // Number of elements of an array or entries of a dictionary, otherwise 0.
    std::size_t size() const;

    // Deep equality. Integers and reals compare by numeric value (1 == 1.0), as
    // the phone platform's numbers do; a boolean equals only a boolean.
    // Dictionaries compare by their entries, whatever the order.
    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const {
        return !(*this == other);
    }

    static const Value& null();

  private:
    static std::int64_t clampUnsigned(unsigned long long i) {
        constexpr auto kMax = static_cast<unsigned long long>(INT64_MAX);
        return static_cast<std::int64_t>(i > kMax ? kMax : i);
    }

    using Storage = std::variant<std::monostate, bool, std::int64_t, double, std::string,
                                 std::shared_ptr<const Bytes>, Date, std::shared_ptr<const Array>,
                                 std::shared_ptr<const Dictionary>>;
    Storage v_;
};

// A dictionary with string keys that keeps insertion order. Replacing the
// value of a key keeps the key's place; this order is the "enumeration
// order" of the application and the order in which JSON is written.
class Dictionary {
  public:
    using Entry = std::pair<std::string, Value>;

    Dictionary() = default;
    Dictionary(std::initializer_list<Entry> entries);

    // The value for the key, or nullptr when absent.
    const Value* find(std::string_view key) const;
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    // The value for the key, or a null value when absent.
    const Value& get(std::string_view key) const;
    const Value& operator[](std::string_view key) const { return get(key); }

    // Sets the key; an existing key keeps its place.
    void set(std::string key, Value value);
    // Removes the key; answers whether it was there.
    bool remove(std::string_view key);
    void clear();

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    std::vector<std::string> keys() const;
    const std::vector<Entry>& entries() const { return entries_; }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    // Equal when both hold the same keys with equal values, whatever the order.
    bool operator==(const Dictionary& other) const;

  private:
    // Lets the index be searched with a string_view without building a string.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept {
            return std::hash<std::string_view>{}(key);
        }
    };

    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>> index_;
};

// Shorthand for building arrays inline: makeArray({"a", 1, true}).
inline Value makeArray(std::initializer_list<Value> values) {
    return Value(Array(values));
}

}  // namespace velmo
