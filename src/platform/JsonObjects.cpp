/*
 * Visits each object in one array member of a JSON document's top-level object, using simdjson's
 * DOM parser and falling back to json::parse when that parser refuses the text. The visitor gets
 * startObject, one member call per key and endObject for every object element, while elements that
 * are not objects are skipped. MemberReader makes members either from a parsed simdjson element or
 * from a built Value, and these become a Value only when value() is asked for. Each thread keeps
 * its own parser, allocated with the shared depth limit.
 */
#include "platform/JsonObjects.h"

#include <simdjson.h>

#include <cstdint>
#include <limits>

#include "platform/Json.h"
#include "platform/JsonLimits.h"

namespace velmo::json {

namespace {

// Copies an element tree into a Value recursively; the depth is bounded by the limit the parser
// was allocated with.
Value valueOf(simdjson::dom::element element) {
    using simdjson::dom::element_type;
    switch (element.type()) {
        case element_type::ARRAY: {
            // Held here: a range over the result of get_array() would outlive it.
            const simdjson::dom::array elements = element.get_array().value_unsafe();
            Array array;
            for (simdjson::dom::element each : elements)
                array.push_back(valueOf(each));
            return Value(std::move(array));
        }
        case element_type::OBJECT: {
            const simdjson::dom::object members = element.get_object().value_unsafe();
            Dictionary dictionary;
            for (simdjson::dom::key_value_pair pair : members)
                dictionary.set(std::string(pair.key), valueOf(pair.value));
            return Value(std::move(dictionary));
        }
        case element_type::INT64:
            return Value(static_cast<long long>(element.get_int64().value_unsafe()));
        case element_type::UINT64: {
            // Beyond the integer range the number is kept as a real, as json::parse does.
            const std::uint64_t u = element.get_uint64().value_unsafe();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return Value(static_cast<double>(u));
            return Value(static_cast<long long>(u));
        }
        case element_type::DOUBLE:
            return Value(element.get_double().value_unsafe());
        case element_type::STRING:
            return Value(element.get_string().value_unsafe());
        case element_type::BOOL:
            return Value(element.get_bool().value_unsafe());
        case element_type::NULL_VALUE:
            break;
    }
    // NULL_VALUE becomes the null Value.
    return Value();
}

Value::Type typeOf(simdjson::dom::element_type type) {
    using simdjson::dom::element_type;
    switch (type) {
        case element_type::ARRAY:
            return Value::Type::Array;
        case element_type::OBJECT:
            return Value::Type::Dictionary;
        case element_type::INT64:
        case element_type::UINT64:
            return Value::Type::Integer;
        case element_type::DOUBLE:
            return Value::Type::Real;
        case element_type::STRING:
            return Value::Type::String;
        case element_type::BOOL:
            return Value::Type::Bool;
        case element_type::NULL_VALUE:
            break;
    }
    return Value::Type::Null;
}

// One parser a thread, so its buffers are reused from answer to answer.
simdjson::dom::parser& threadParser() {
    thread_local simdjson::dom::parser parser;
    return parser;
}

}  // namespace

// Fills members from either source.
class MemberReader {
  public:
    static Member fromElement(std::string_view key, const simdjson::dom::element& element) {
        Member member;
        member.key_ = key;
        member.type_ = typeOf(element.type());
        // Only strings fill text_; other types leave it empty.
        if (member.type_ == Value::Type::String)
            member.text_ = element.get_string().value_unsafe();
        // The member points at the caller's element, a loop variable in forEachObjectInArray, so
        // it is usable only during the visitor's member call.
        member.element_ = &element;
        return member;
    }
    static Member fromValue(std::string_view key, const Value& value) {
        Member member;
        member.key_ = key;
        member.type_ = value.type();
        if (const std::string* text = value.string())
            member.text_ = *text;
        // Points into the document forEachThroughValues owns, which is gone once that function
        // returns.
        member.built_ = &value;
        return member;
    }
};

Value Member::value() const {
    // A member from the slow road copies its built Value, and one from the fast road converts its
    // element only now, so members that are never read cost no conversion.
    if (built_)
        return *built_;
    if (element_)
        return valueOf(*static_cast<const simdjson::dom::element*>(element_));
    // A member made by neither reader answers null.
    return Value();
}

namespace {

// The slower road, for documents the fast parser refuses: numbers beyond
// its range and anything that is not JSON (json::parse decides).
std::optional<std::size_t> forEachThroughValues(const std::string& text, std::string_view arrayKey,
                                                const ObjectVisitor& visitor) {
    // Invalid JSON, and a top level that is not an object, give none here, as on the fast road.
    std::optional<Value> document = parse(text);
    if (!document || !document->isDictionary())
        return std::nullopt;
    const Array* elements = (*document)[arrayKey].array();
    if (!elements)
        return std::nullopt;
    for (const Value& element : *elements) {
        const Dictionary* object = element.dictionary();
        // Elements that are not objects are skipped but still counted in the answer.
        if (!object)
            continue;
        visitor.startObject();
        for (const auto& [key, value] : *object)
            visitor.member(MemberReader::fromValue(key, value));
        visitor.endObject();
    }
    return elements->size();
}

}  // namespace

std::optional<std::size_t> forEachObjectInArray(const std::string& text, std::string_view arrayKey,
                                                const ObjectVisitor& visitor) {
    simdjson::dom::parser& parser = threadParser();
    // The parser is allocated on its first use on a thread, with the shared depth limit; a failed
    // allocation falls back to the slow road.
    if (parser.max_depth() != kMaxDepth && parser.allocate(text.size(), kMaxDepth))
        return forEachThroughValues(text, arrayKey, visitor);
    simdjson::dom::element document;
    // Any parse error, including nesting beyond kMaxDepth and numbers outside simdjson's range,
    // goes to json::parse, which keeps large numbers as reals and refuses the rest.
    if (parser.parse(text).get(document))
        return forEachThroughValues(text, arrayKey, visitor);
    simdjson::dom::object top;
    // A top level that is not an object gives none, without trying the slow road.
    if (document.get_object().get(top))
        return std::nullopt;
    // A repeated key: the last one counts, as in json::parse.
    simdjson::dom::element found;
    bool present = false;
    // Every member is scanned rather than stopping at the first match, so the last occurrence
    // wins.
    for (simdjson::dom::key_value_pair pair : top) {
        if (pair.key == arrayKey) {
            found = pair.value;
            present = true;
        }
    }
    simdjson::dom::array elements;
    // A missing member, or one that is not an array, gives none.
    if (!present || found.get_array().get(elements))
        return std::nullopt;
    for (simdjson::dom::element element : elements) {
        simdjson::dom::object object;
        if (element.get_object().get(object))
            continue;
        visitor.startObject();
        for (simdjson::dom::key_value_pair pair : object)
            visitor.member(MemberReader::fromElement(pair.key, pair.value));
        visitor.endObject();
    }
    // Counts every element, objects or not: for [{...}, 3, {...}] the visitor sees two objects and
    // the answer is 3.
    return elements.size();
}

}  // namespace velmo::json
