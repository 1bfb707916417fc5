#pragma once

// Reading the objects of one array of a JSON document without building the
// document's values: each member is seen in place, its text not copied, so
// a reader takes only what it keeps. For large answers of many objects (the
// streamed content items), where a Value per member costs more than the
// parse. Accepts the same documents as json::parse (a document it cannot
// read is read through json::parse), and the members of every object come
// in the order written, a repeated key as many times as it is written.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Value.h"

namespace velmo::json {

// One member of an object, valid only inside the call that hands it out.
class Member {
  public:
    std::string_view key() const { return key_; }
    Value::Type type() const { return type_; }
    // The text of a string member, without a copy; none for other kinds.
    std::optional<std::string_view> string() const {
        if (type_ != Value::Type::String)
            return std::nullopt;
        return text_;
    }
    // The member as a value of its own (strings copied, containers built).
    Value value() const;

  private:
    friend class MemberReader;
    Member() = default;

    std::string_view key_;
    Value::Type type_ = Value::Type::Null;
    std::string_view text_;
    const void* element_ = nullptr;  // the parser's element, for value()
    const Value* built_ = nullptr;   // set when read through json::parse
};

// Calls startObject, then member for each member in order, then endObject,
// for each element of the array under `arrayKey` of the document's top
// object that is an object; other elements are passed over. Answers the
// number of elements of the array (objects or not), or none when the text is
// not JSON, its top is not an object or the member is missing or not an array.
struct ObjectVisitor {
    std::function<void()> startObject;
    std::function<void(const Member&)> member;
    std::function<void()> endObject;
};
std::optional<std::size_t> forEachObjectInArray(const std::string& text, std::string_view arrayKey,
                                                const ObjectVisitor& visitor);

}  // namespace velmo::json
