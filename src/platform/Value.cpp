/*
 * Implements the variant-backed Value and the insertion-ordered Dictionary. type() casts the
 * variant's index, so Type's enumerators must stay in Storage's order. Containers and bytes are
 * held behind shared pointers to const. The lenient readers convert between scalars, reading
 * strings through numbertext, and equality recurses through containers. Dictionary pairs an entry
 * vector, which holds the order, with a hash index from key to position that each change keeps in
 * step.
 */
#include "platform/Value.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/NumberText.h"

namespace velmo {
namespace {

// Integers and reals are equal when they denote the same number.
bool integerEqualsReal(std::int64_t i, double d) {
    // 2^63 is exactly representable; anything at or beyond it is out of range.
    constexpr double kLimit = 9223372036854775808.0;
    // The limit is 2^63. The negated test also rejects NaN, because every comparison with NaN is
    // false, and a fraction such as 2.5 cannot equal an integer, so only in-range whole numbers
    // reach the cast.
    if (!(d >= -kLimit && d < kLimit) || std::trunc(d) != d) {
        return false;
    }
    return static_cast<std::int64_t>(d) == i;
}

// Saturates instead of overflowing: 1e19 gives INT64_MAX, -1e19 gives INT64_MIN, NaN gives 0, and
// 2.9 truncates toward zero to 2.
std::int64_t clampToInteger(double d) {
    if (std::isnan(d)) {
        return 0;
    }
    constexpr double kLimit = 9223372036854775808.0;
    if (d >= kLimit) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (d < -kLimit) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(d);
}

}  // namespace

Value::Value(Bytes data) : v_(std::make_shared<const Bytes>(std::move(data))) {}

Value::Value(Array array) : v_(std::make_shared<const Array>(std::move(array))) {}

Value::Value(Dictionary dictionary)
    : v_(std::make_shared<const Dictionary>(std::move(dictionary))) {}

// A null pointer leaves the value null, so the Array and Dictionary alternatives never hold a null
// pointer that size() or operator== would dereference.
Value::Value(std::shared_ptr<const Array> array) {
    if (array) {
        v_ = std::move(array);
    }
}

Value::Value(std::shared_ptr<const Dictionary> dictionary) {
    if (dictionary) {
        v_ = std::move(dictionary);
    }
}

const std::string* Value::string() const {
    return std::get_if<std::string>(&v_);
}

const Bytes* Value::data() const {
    const auto* p = std::get_if<std::shared_ptr<const Bytes>>(&v_);
    return p ? p->get() : nullptr;
}

const Array* Value::array() const {
    const auto* p = std::get_if<std::shared_ptr<const Array>>(&v_);
    return p ? p->get() : nullptr;
}

const Dictionary* Value::dictionary() const {
    const auto* p = std::get_if<std::shared_ptr<const Dictionary>>(&v_);
    return p ? p->get() : nullptr;
}

std::optional<Date> Value::date() const {
    if (const auto* d = std::get_if<Date>(&v_)) {
        return *d;
    }
    return std::nullopt;
}

std::shared_ptr<const Array> Value::sharedArray() const {
    const auto* p = std::get_if<std::shared_ptr<const Array>>(&v_);
    return p ? *p : nullptr;
}

std::shared_ptr<const Dictionary> Value::sharedDictionary() const {
    const auto* p = std::get_if<std::shared_ptr<const Dictionary>>(&v_);
    return p ? *p : nullptr;
}

// Each lenient reader switches on the type; data, dates, arrays, dictionaries and null all fall to
// the default and give false, 0 or empty text.
bool Value::boolValue() const {
    switch (type()) {
        case Type::Bool:
            return std::get<bool>(v_);
        case Type::Integer:
            return std::get<std::int64_t>(v_) != 0;
        case Type::Real:
            return std::get<double>(v_) != 0;
        case Type::String:
            return numbertext::flagFromText(std::get<std::string>(v_));
        default:
            return false;
    }
}

std::int64_t Value::intValue() const {
    switch (type()) {
        case Type::Bool:
            return std::get<bool>(v_) ? 1 : 0;
        case Type::Integer:
            return std::get<std::int64_t>(v_);
        case Type::Real:
            return clampToInteger(std::get<double>(v_));
        case Type::String:
            return numbertext::leadingInteger(std::get<std::string>(v_));
        default:
            return 0;
    }
}

double Value::doubleValue() const {
    switch (type()) {
        case Type::Bool:
            return std::get<bool>(v_) ? 1 : 0;
        case Type::Integer:
            return static_cast<double>(std::get<std::int64_t>(v_));
        case Type::Real:
            return std::get<double>(v_);
        case Type::String:
            return numbertext::leadingDouble(std::get<std::string>(v_));
        default:
            return 0;
    }
}

std::string Value::stringValue() const {
    switch (type()) {
        case Type::Bool:
            return std::get<bool>(v_) ? "1" : "0";
        case Type::Integer:
            return numbertext::formatInteger(std::get<std::int64_t>(v_));
        case Type::Real:
            return numbertext::formatDouble(std::get<double>(v_));
        case Type::String:
            return std::get<std::string>(v_);
        default:
            return {};
    }
}

std::string Value::stringOr(std::string_view fallback) const {
    if (const auto* s = string()) {
        return *s;
    }
    return std::string(fallback);
}

// Both lookups return the shared null value when nothing is found, so a chain like v["a"][0]["b"]
// reads null at a missing step instead of failing.
const Value& Value::operator[](std::string_view key) const {
    if (const auto* d = dictionary()) {
        return d->get(key);
    }
    return null();
}

const Value& Value::operator[](std::size_t index) const {
    if (const auto* a = array(); a && index < a->size()) {
        return (*a)[index];
    }
    return null();
}

std::size_t Value::size() const {
    if (const auto* a = array()) {
        return a->size();
    }
    if (const auto* d = dictionary()) {
        return d->size();
    }
    return 0;
}

// A mixed integer and real are compared by number before the type test would call them unequal:
// Value(1) == Value(1.0), but Value(1) != Value(1.5). A boolean falls to the type test, so true !=
// 1.
bool Value::operator==(const Value& other) const {
    const Type mine = type();
    const Type theirs = other.type();
    if (mine == Type::Integer && theirs == Type::Real) {
        return integerEqualsReal(std::get<std::int64_t>(v_), std::get<double>(other.v_));
    }
    if (mine == Type::Real && theirs == Type::Integer) {
        return integerEqualsReal(std::get<std::int64_t>(other.v_), std::get<double>(v_));
    }
    if (mine != theirs) {
        return false;
    }
    switch (mine) {
        case Type::Null:
            return true;
        case Type::Data:
            return *data() == *other.data();
        case Type::Array: {
            const auto* a = array();
            const auto* b = other.array();
            // The same shared storage is equal without walking it; otherwise the vector comparison
            // recurses through Value::operator==.
            return a == b || *a == *b;
        }
        case Type::Dictionary: {
            const auto* a = dictionary();
            const auto* b = other.dictionary();
            return a == b || *a == *b;
        }
        default:
            // The remaining alternatives (bool, integer, real, string, date) compare through the
            // variant, so two NaN reals are unequal.
            return v_ == other.v_;
    }
}

const Value& Value::null() {
    static const Value kNull;
    return kNull;
}

// Goes through set(), so a key repeated in the list keeps its first place and its last value.
Dictionary::Dictionary(std::initializer_list<Entry> entries) {
    entries_.reserve(entries.size());
    for (const auto& entry : entries) {
        set(entry.first, entry.second);
    }
}

const Value* Dictionary::find(std::string_view key) const {
    const auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
}

const Value& Dictionary::get(std::string_view key) const {
    const Value* value = find(key);
    return value ? *value : Value::null();
}

void Dictionary::set(std::string key, Value value) {
    const auto it = index_.find(key);
    if (it != index_.end()) {
        entries_[it->second].second = std::move(value);
        return;
    }
    // The key is copied into the index before it is moved into the entry, and the new position is
    // the size before the append, so these two lines must stay in this order.
    index_.emplace(key, entries_.size());
    entries_.emplace_back(std::move(key), std::move(value));
}

bool Dictionary::remove(std::string_view key) {
    const auto it = index_.find(key);
    if (it == index_.end()) {
        return false;
    }
    // Erasing shifts later entries down one place, so each index entry after the removed one is
    // rewritten: removing b from a, b, c moves c from 2 to 1.
    const std::size_t position = it->second;
    index_.erase(it);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position));
    for (std::size_t i = position; i < entries_.size(); ++i) {
        index_[entries_[i].first] = i;
    }
    return true;
}

void Dictionary::clear() {
    entries_.clear();
    index_.clear();
}

std::vector<std::string> Dictionary::keys() const {
    std::vector<std::string> result;
    result.reserve(entries_.size());
    for (const auto& entry : entries_) {
        result.push_back(entry.first);
    }
    return result;
}

// Keys are unique, so equal sizes plus every key found in the other with an equal value is enough;
// insertion order is ignored.
bool Dictionary::operator==(const Dictionary& other) const {
    if (size() != other.size()) {
        return false;
    }
    return std::all_of(entries_.begin(), entries_.end(), [&](const Entry& entry) {
        const Value* theirs = other.find(entry.first);
        return theirs && *theirs == entry.second;
    });
}

}  // namespace velmo
