/*
 * Parses an answer script of the form Name(arg, arg, ...); into a function name and a list of
 * arguments, each a decoded string literal or null. A private Reader walks the text with a single
 * position, skipping spaces and tabs before each token. readScriptCall drives it through the name,
 * "(", arguments separated by commas, ")", ";" and then the end of the text. Any step that fails
 * makes the whole script unreadable.
 */
#include "support/ScriptCallReader.h"

#include <cctype>

#include "platform/PercentEncoding.h"

namespace velmo::testing {

namespace {

void appendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

class Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) {}

    // Only spaces and tabs count as blanks, so a line break between tokens makes the script
    // unreadable.
    void skipBlanks() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t'))
            ++pos_;
    }
    // Matches an exact prefix after the blanks and consumes it only on success, so a failed take
    // leaves the position for the next attempt.
    bool take(std::string_view expected) {
        skipBlanks();
        if (text_.substr(pos_).starts_with(expected)) {
            pos_ += expected.size();
            return true;
        }
        return false;
    }
    bool atEnd() {
        skipBlanks();
        return pos_ == text_.size();
    }
    // Reads letters, digits, dots and underscores, so a dotted name such as a.b_c reads as one
    // name.
    std::optional<std::string> name() {
        skipBlanks();
        std::size_t start = pos_;
        while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) ||
                                       text_[pos_] == '.' || text_[pos_] == '_')) {
            ++pos_;
        }
        if (pos_ == start)
            return std::nullopt;
        return std::string(text_.substr(start, pos_ - start));
    }

    // One argument: null or a quoted literal. False when unreadable.
    bool argument(std::optional<std::string>& out) {
        if (take("null")) {
            out.reset();
            return true;
        }
        skipBlanks();
        if (pos_ >= text_.size() || (text_[pos_] != '\'' && text_[pos_] != '"'))
            return false;
        char quote = text_[pos_++];
        std::string value;
        while (pos_ < text_.size()) {
            char c = text_[pos_++];
            if (c == quote) {
                out = std::move(value);
                return true;
            }
            if (c == '\n' || c == '\r')
                return false;
            // Raw U+2028 and U+2029 arrive as the UTF-8 bytes E2 80 A8 and E2 80 A9; the first
            // byte is already consumed in c.
            if (c == '\xE2' && pos_ + 1 < text_.size() && text_[pos_] == '\x80' &&
                (text_[pos_ + 1] == '\xA8' || text_[pos_ + 1] == '\xA9')) {
                return false;  // U+2028 / U+2029 end a line
            }
            if (c != '\\') {
                value += c;
                continue;
            }
            if (pos_ >= text_.size())
                return false;
            char e = text_[pos_++];
            switch (e) {
                case 'n':
                    value += '\n';
                    break;
                case 'r':
                    value += '\r';
                    break;
                case 't':
                    value += '\t';
                    break;
                case 'b':
                    value += '\b';
                    break;
                case 'f':
                    value += '\f';
                    break;
                case 'v':
                    value += '\v';
                    break;
                case '0':
                    value += '\0';
                    break;
                case 'x':
                case 'u': {
                    std::size_t digits = e == 'x' ? 2 : 4;
                    if (pos_ + digits > text_.size())
                        return false;
                    unsigned code = 0;
                    for (std::size_t i = 0; i < digits; ++i) {
                        int h = platform::hexDigitValue(text_[pos_ + i]);
                        if (h < 0)
                            return false;
                        code = code * 16 + static_cast<unsigned>(h);
                    }
                    pos_ += digits;
                    if (e == 'x')
                        value += static_cast<char>(code);
                    else
                        appendUtf8(value, code);
                    break;
                }
                // A backslash followed by a raw line break is rejected rather than joined.
                case '\n':
                case '\r':
                    return false;
                // Any other escaped character stands for itself, so \' gives ' and a doubled
                // backslash gives one backslash.
                default:
                    value += e;
            }
        }
        return false;  // the literal never closed
    }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

std::optional<ScriptCall> readScriptCall(std::string_view script) {
    Reader reader(script);
    ScriptCall call;
    auto name = reader.name();
    if (!name || !reader.take("("))
        return std::nullopt;
    call.function = *name;
    // The do-while reads at least one argument, so Name(); with no arguments is unreadable.
    do {
        std::optional<std::string> argument;
        if (!reader.argument(argument))
            return std::nullopt;
        call.arguments.push_back(std::move(argument));
    } while (reader.take(","));
    // After the closing parenthesis, only a semicolon and blanks may follow.
    if (!reader.take(")") || !reader.take(";") || !reader.atEnd())
        return std::nullopt;
    return call;
}

}  // namespace velmo::testing
