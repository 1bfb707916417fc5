/*
 * Parses JSON into Value through nlohmann's event (SAX) interface, and writes Value back as
 * compact JSON by hand. Parsing feeds each event to ValueBuilder, which keeps a stack of open
 * containers and attaches every finished value to the innermost one, or makes it the result when
 * none is open. Writing walks the value recursively, and every string, including dictionary keys
 * and Base64 data, goes through writeString, which checks UTF-8 sequence by sequence. The nesting
 * limit shared with the other reader is enforced as containers open.
 */
#include "platform/Json.h"
#include "platform/JsonLimits.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/Base64.h"
#include "platform/NumberText.h"

namespace velmo::json {
namespace {

// Builds a Value straight from the parser's events, keeping the order of keys.
class ValueBuilder : public nlohmann::json_sax<nlohmann::json> {
  public:
    // Filled by the add that finds no open container, that is when the top-level value is
    // complete; empty until then.
    std::optional<Value> result;

    bool null() override { return add(Value()); }
    bool boolean(bool b) override { return add(Value(b)); }
    bool number_integer(number_integer_t i) override {
        return add(Value(static_cast<long long>(i)));
    }
    bool number_unsigned(number_unsigned_t u) override {
        // Beyond the integer range the number is kept as a real, not clamped.
        if (u > static_cast<number_unsigned_t>(std::numeric_limits<std::int64_t>::max())) {
            // For example 9223372036854775808, one above the int64 maximum, becomes the real
            // 9.223372036854776e18.
            return add(Value(static_cast<double>(u)));
        }
        return add(Value(static_cast<long long>(u)));
    }
    bool number_float(number_float_t d, const string_t&) override { return add(Value(d)); }
    bool string(string_t& s) override { return add(Value(std::move(s))); }
    // Binary values only come from binary input formats; returning false stops the parse.
    bool binary(binary_t&) override { return false; }

    bool start_object(std::size_t) override {
        // Refuses the container that would be the 513th open one: with kMaxDepth 512, 512 nested
        // levels parse, and returning false makes sax_parse fail, so parse answers none.
        if (stack_.size() >= kMaxDepth) {
            return false;
        }
        stack_.push_back(Frame{Dictionary(), {}, {}});
        return true;
    }
    // The key waits in the frame until the value after it reaches add, which moves it into the
    // dictionary.
    bool key(string_t& k) override {
        stack_.back().key = std::move(k);
        return true;
    }
    // The argument is built from the frame before finish runs, so the move happens while the frame
    // still exists; finish pops it afterwards.
    bool end_object() override { return finish(Value(std::move(stack_.back().dictionary))); }

    bool start_array(std::size_t) override {
        if (stack_.size() >= kMaxDepth) {
            return false;
        }
        stack_.push_back(Frame{{}, {}, Array()});
        // isArray tells add to append instead of storing under the pending key.
        stack_.back().isArray = true;
        return true;
    }
    bool end_array() override { return finish(Value(std::move(stack_.back().array))); }

    // Returning false ends parsing without an exception, and sax_parse then answers false.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

  private:
    struct Frame {
        Dictionary dictionary;
        std::string key;
        Array array;
        bool isArray = false;
    };

    bool add(Value value) {
        if (stack_.empty()) {
            result = std::move(value);
        } else if (stack_.back().isArray) {
            stack_.back().array.push_back(std::move(value));
        } else {
            // A repeated key keeps its first place and takes the last value.
            stack_.back().dictionary.set(std::move(stack_.back().key), std::move(value));
        }
        return true;
    }

    // Pops the finished container's own frame first, so add attaches it to its parent, or to
    // result at the top.
    bool finish(Value container) {
        stack_.pop_back();
        return add(std::move(container));
    }

    std::vector<Frame> stack_;
};

// Length of a well-formed UTF-8 sequence at the start of `s`, or 0.
std::size_t utf8SequenceLength(std::string_view s) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(0);
    std::size_t length;
    unsigned codePoint;
    // Lead bytes C0, C1 and F5 to FF fall to the final else and give 0, since they can only start
    // overlong or out-of-range forms.
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is not well formed.
    if (s.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return 0;
        }
        // Example: C3 A9 starts with 0xC3 & 0x1F = 0x03, then (0x03 << 6) | 0x29 = 0xE9, so the
        // length is 2.
        codePoint = codePoint << 6 | (byte(i) & 0x3F);
    }
    // Two-byte overlongs are already excluded by the lead range; E0 80 80 decodes to 0 and is
    // refused here, and ED A0 80 decodes to U+D800 and is refused as a surrogate.
    const bool overlong =
        (length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000);
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    if (overlong || surrogate || codePoint > 0x10FFFF) {
        return 0;
    }
    return length;
}

void writeString(std::string& out, std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 15];
                    break;
                }
                if (c < 0x80) {
                    out += static_cast<char>(c);
                    break;
                }
                const std::size_t length = utf8SequenceLength(s.substr(i));
                if (length == 0) {
                    // Text that is not UTF-8 would make the whole answer
                    // unreadable for the page; the byte becomes U+FFFD.
                    out += "\xEF\xBF\xBD";
                    // Only the bad byte is replaced and the scan resumes at the next one, so E2 82
                    // followed by 'a' writes two U+FFFD and then 'a'.
                    ++i;
                    continue;
                }
                const std::string_view sequence = s.substr(i, length);
                // Line and paragraph separators end a script line in older
                // engines, so they are escaped for JSON placed into a script.
                if (sequence == "\xE2\x80\xA8") {
                    out += "\\u2028";
                } else if (sequence == "\xE2\x80\xA9") {
                    out += "\\u2029";
                } else {
                    out += sequence;
                }
                // A multi-byte sequence advances by its whole length and skips the single-byte
                // step below.
                i += length;
                continue;
        }
        // Reached only by the single-byte cases, which all break out of the switch.
        ++i;
    }
    out += '"';
}

void writeReal(std::string& out, double d) {
    // JSON has no spelling for these; null is what browsers write for them.
    if (!std::isfinite(d)) {
        out += "null";
        return;
    }
    out += numbertext::formatDouble(d);
}

void writeValue(std::string& out, const Value& value) {
    switch (value.type()) {
        case Value::Type::Null:
            out += "null";
            break;
        case Value::Type::Bool:
            out += value.boolValue() ? "true" : "false";
            break;
        case Value::Type::Integer:
            out += numbertext::formatInteger(value.intValue());
            break;
        case Value::Type::Real:
            writeReal(out, value.doubleValue());
            break;
        case Value::Type::String:
            writeString(out, *value.string());
            break;
        case Value::Type::Data:
            // Data becomes its Base64 text, so reading the JSON back gives a string, not data.
            writeString(out, base64::encode(*value.data()));
            break;
        case Value::Type::Date:
            // A date is written as a plain number of seconds, so reading it back gives a number,
            // not a date.
            writeReal(out, value.date()->secondsSince1970);
            break;
        case Value::Type::Array: {
            out += '[';
            bool first = true;
            for (const Value& element : *value.array()) {
                if (!first) {
                    out += ',';
                }
                first = false;
                writeValue(out, element);
            }
            out += ']';
            break;
        }
        case Value::Type::Dictionary: {
            out += '{';
            bool first = true;
            // Keys come out in the dictionary's iteration order.
            for (const auto& [key, element] : *value.dictionary()) {
                if (!first) {
                    out += ',';
                }
                first = false;
                writeString(out, key);
                out += ':';
                writeValue(out, element);
            }
            out += '}';
            break;
        }
    }
}

}  // namespace

std::optional<Value> parse(std::string_view text) {
    ValueBuilder builder;
    try {
        // With strict set, any text after the first value is a failure; a handler that returns
        // false also makes sax_parse answer false.
        const bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder,
                                                  nlohmann::json::input_format_t::json, true);
        if (!ok) {
            return std::nullopt;
        }
    } catch (...) {
        // The SAX parser reports errors through parse_error; this only guards
        // against allocation failures and the like.
        return std::nullopt;
    }
    // After a successful parse, result holds the top-level value.
    return std::move(builder.result);
}

std::string write(const Value& value) {
    std::string out;
    writeValue(out, value);
    return out;
}

}  // namespace velmo::json
