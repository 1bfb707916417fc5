/*
 * Converts between property-list bytes and the program's Value tree through the plist C library.
 * parse picks the binary reader when the bytes start with "bplist00" and otherwise treats them as
 * XML, dropping a UTF-8 byte-order mark. Before the library sees the bytes, input that nests too
 * deeply or declares entities is refused. The library's node tree is then turned into Values by
 * toValue, and one node that fails to convert fails the whole parse. toXml goes the other way
 * through toNode. Both directions run inside CLocaleScope, and a Node guard frees the library's
 * tree.
 */
#include "platform/PropertyList.h"

#include <plist/plist.h>

#include <locale.h>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include "platform/Files.h"
#include "platform/PropertyListLimits.h"

namespace velmo::plist {
namespace {

// Property-list dates count from 2001-01-01 UTC.
constexpr double kSecondsFrom1970To2001 = 978307200.0;

// Lets unique_ptr release a library node with plist_free; a Node holds the root, so the whole tree
// is freed when the guard goes out of scope.
struct NodeDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, NodeDeleter>;

// The parser library reads and writes reals with the C library's locale-aware
// functions; this thread uses the "C" locale while it runs.
class CLocaleScope {
  public:
    CLocaleScope() {
        // The "C" locale is created once per process and reused; if creating it fails, the scope
        // switches nothing and the thread keeps its own locale.
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
        if (cLocale != locale_t(0)) {
            // uselocale changes only the calling thread and answers that thread's previous locale,
            // which the destructor puts back.
            previous_ = uselocale(cLocale);
        }
    }
    ~CLocaleScope() {
        // previous_ stays zero when no switch was made, so there is only something to restore
        // after a successful switch.
        if (previous_ != locale_t(0)) {
            uselocale(previous_);
        }
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

  private:
    locale_t previous_ = locale_t(0);
};

// Declared ahead because the array and dictionary helpers and toValue call each other, one level
// deeper each time.
std::optional<Value> toValue(plist_t node, std::size_t depth);

// Each element is converted at depth + 1; a single element that fails makes the whole array fail
// rather than being skipped.
std::optional<Value> arrayToValue(plist_t node, std::size_t depth) {
    const std::uint32_t count = plist_array_get_size(node);
    Array array;
    array.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        auto element = toValue(plist_array_get_item(node, i), depth + 1);
        if (!element) {
            return std::nullopt;
        }
        array.push_back(std::move(*element));
    }
    return Value(std::move(array));
}

std::optional<Value> dictionaryToValue(plist_t node, std::size_t depth) {
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(node, &iterator);
    if (!iterator) {
        return std::nullopt;
    }
    // The iterator is released with free on every return path, including the early failures inside
    // the loop.
    std::unique_ptr<void, decltype(&std::free)> iteratorGuard(iterator, &std::free);
    Dictionary dictionary;
    for (;;) {
        char* key = nullptr;
        plist_t item = nullptr;
        // Each step hands out a key that the caller must free (keyGuard does this); a null item
        // marks the end of the dictionary.
        plist_dict_next_item(node, iterator, &key, &item);
        std::unique_ptr<char, decltype(&std::free)> keyGuard(key, &std::free);
        if (!item) {
            break;
        }
        auto value = toValue(item, depth + 1);
        if (!key || !value) {
            return std::nullopt;
        }
        dictionary.set(key, std::move(*value));
    }
    return Value(std::move(dictionary));
}

std::optional<Value> toValue(plist_t node, std::size_t depth) {
    // The root is depth 0, so a node nested more than kMaxDepth containers down fails here, as a
    // second guard behind the byte checks.
    if (!node || depth > limits::kMaxDepth) {
        return std::nullopt;
    }
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            std::uint8_t b = 0;
            plist_get_bool_val(node, &b);
            return Value(b != 0);
        }
        case PLIST_UINT: {
            // The library keeps every integer as 64 unsigned bits; negative
            // numbers come back in two's complement.
            std::uint64_t u = 0;
            plist_get_uint_val(node, &u);
            // Casting back restores the sign: a stored -1 reads as 0xFFFFFFFFFFFFFFFF and becomes
            // -1 again.
            return Value(static_cast<long long>(u));
        }
        case PLIST_REAL: {
            double d = 0;
            plist_get_real_val(node, &d);
            return Value(d);
        }
        case PLIST_STRING: {
            std::uint64_t length = 0;
            const char* text = plist_get_string_ptr(node, &length);
            // The text is copied with its explicit length, so embedded NUL bytes are kept; a null
            // pointer gives an empty string.
            return Value(std::string(text ? text : "", text ? length : 0));
        }
        case PLIST_DATA: {
            std::uint64_t length = 0;
            const char* bytes = plist_get_data_ptr(node, &length);
            const auto* first = reinterpret_cast<const std::uint8_t*>(bytes);
            return Value(bytes ? Bytes(first, first + length) : Bytes());
        }
        case PLIST_DATE: {
            std::int32_t seconds = 0;
            std::int32_t microseconds = 0;
            plist_get_date_val(node, &seconds, &microseconds);
            // Example: seconds 0 and microseconds 500000 give 978307200.5 seconds since 1970.
            return Value(Date{kSecondsFrom1970To2001 + seconds + microseconds / 1e6});
        }
        case PLIST_UID: {
            // Written the way the XML form spells a keyed archive's reference.
            std::uint64_t uid = 0;
            plist_get_uid_val(node, &uid);
            // A UID becomes the one-entry dictionary {"CF$UID": n}; written back, it becomes an
            // ordinary dictionary.
            return Value(Dictionary{{"CF$UID", Value(static_cast<unsigned long long>(uid))}});
        }
        case PLIST_ARRAY:
            return arrayToValue(node, depth);
        case PLIST_DICT:
            return dictionaryToValue(node, depth);
        // Any node type not listed here fails the conversion, and with it the whole parse.
        default:
            return std::nullopt;
    }
}

plist_t dateNode(Date date) {
    // NaN becomes 0, which is the reference date itself. The value is then clamped into the 32-bit
    // range the library takes and split into floored whole seconds plus rounded microseconds.
    // Example: -0.25 gives whole -1 and microseconds 750000.
    double sinceReference = date.secondsSince1970 - kSecondsFrom1970To2001;
    if (std::isnan(sinceReference)) {
        sinceReference = 0;
    }
    constexpr double kMin = std::numeric_limits<std::int32_t>::min();
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    sinceReference = std::clamp(sinceReference, kMin, kMax);
    const double whole = std::floor(sinceReference);
    auto microseconds = static_cast<std::int32_t>(std::lround((sinceReference - whole) * 1e6));
    auto seconds = static_cast<std::int32_t>(whole);
    // Rounding can reach a full second: a fraction of 0.9999996 rounds to 1000000. That second is
    // carried into seconds unless seconds is already at the 32-bit maximum.
    if (microseconds >= 1'000'000) {
        microseconds -= 1'000'000;
        if (seconds < std::numeric_limits<std::int32_t>::max()) {
            ++seconds;
        }
    }
    return plist_new_date(seconds, microseconds);
}

plist_t toNode(const Value& value) {
    switch (value.type()) {
        case Value::Type::Null:
            return plist_new_string("");
        case Value::Type::Bool:
            return plist_new_bool(value.boolValue() ? 1 : 0);
        case Value::Type::Integer:
            // Negative integers are stored as their two's-complement bits, which the PLIST_UINT
            // case in toValue casts back.
            return plist_new_uint(static_cast<std::uint64_t>(value.intValue()));
        case Value::Type::Real:
            return plist_new_real(value.doubleValue());
        case Value::Type::String:
            return plist_new_string(value.string()->c_str());
        case Value::Type::Data: {
            const Bytes& bytes = *value.data();
            return plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        }
        case Value::Type::Date:
            return dateNode(*value.date());
        case Value::Type::Array: {
            plist_t array = plist_new_array();
            for (const Value& element : *value.array()) {
                plist_array_append_item(array, toNode(element));
            }
            return array;
        }
        case Value::Type::Dictionary: {
            plist_t dictionary = plist_new_dict();
            for (const auto& [key, element] : *value.dictionary()) {
                plist_dict_set_item(dictionary, key.c_str(), toNode(element));
            }
            return dictionary;
        }
    }
    return plist_new_string("");
}

// The binary header is what decides between the two readers; the byte-order mark is only looked
// for on the XML path.
constexpr std::string_view kBinaryMagic = "bplist00";
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

std::optional<Value> parse(std::string_view bytes) {
    // The library takes a 32-bit length, so larger input is refused before the casts below.
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max()) {
        return std::nullopt;
    }
    CLocaleScope locale;
    plist_t root = nullptr;
    if (bytes.substr(0, kBinaryMagic.size()) == kBinaryMagic) {
        // The depth check runs on the raw bytes before the library, which recurses, ever sees
        // them.
        if (!limits::binaryDepthWithinLimit(bytes)) {
            return std::nullopt;
        }
        plist_from_bin(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
    } else {
        if (bytes.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) {
            bytes.remove_prefix(kUtf8ByteOrderMark.size());
        }
        // Entity declarations are never honoured: a property list has no
        // use for them and they are the door to expansion attacks.
        if (bytes.empty() || bytes.find("<!ENTITY") != std::string_view::npos ||
            !limits::xmlDepthWithinLimit(bytes)) {
            return std::nullopt;
        }
        // If the library cannot read the bytes, root stays null and toValue answers none.
        plist_from_xml(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
    }
    // The guard frees the library's tree after conversion; toValue copies strings and bytes into
    // the Values, so the result keeps no library memory.
    const Node guard(root);
    return toValue(root, 0);
}

std::optional<Value> parse(const Bytes& bytes) {
    return parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string toXml(const Value& value) {
    CLocaleScope locale;
    const Node root(toNode(value));
    char* xml = nullptr;
    std::uint32_t length = 0;
    // The library allocates the text; a null result is reported as an empty string.
    plist_to_xml(root.get(), &xml, &length);
    if (!xml) {
        return {};
    }
    std::string result(xml, length);
    plist_to_xml_free(xml);
    return result;
}

std::optional<Value> readFile(const std::string& path) {
    const auto bytes = platform::files::read(path);
    if (!bytes) {
        return std::nullopt;
    }
    // A file that cannot be read answers none, the same as bytes that are not a property list.
    return parse(std::string_view(*bytes));
}

}  // namespace velmo::plist
