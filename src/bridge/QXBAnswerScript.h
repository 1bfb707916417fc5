#pragma once

// The texts of bridge answers, as the page's Api object receives them:
//
//   Api.clientCallback( '<requestId>', '<payload>' );
//   Api.clientCallback( '<requestId>', null );
//   Api.clientErrorCallback( '<requestId>', '<payload>' );
//   Api.clientErrorCallback( '<requestId>', null );
//
// The payload is a string as it is, anything else its JSON text, and with
// URL encoding every byte but letters, digits, "-", "_" and "~" becomes %XX.
// The request id and a payload without encoding are escaped inside their
// single-quoted literals (backslash, quote, line breaks), so a hostile id or
// payload still gives one valid call that delivers the same text; ordinary
// text comes out exactly as written.

#include <string>
#include <string_view>

#include "platform/Value.h"

namespace velmo {

enum class QXBURLEncoding { None, Encoded };

class QXBAnswerScript {
  public:
    QXBAnswerScript() = delete;

    // The success call for a value (null: the call with null).
    static std::string success(std::string_view requestId, const Value& value,
                               QXBURLEncoding encoding);
    // The failure call for an error: a dictionary without "code" gains
    // "code" 1 (after its other entries); null gives the call with null.
    static std::string failure(std::string_view requestId, const Value& error,
                               QXBURLEncoding encoding);

    // Compact JSON text of a value; numbers and booleans as their literals.
    static std::string jsonText(const Value& value);
    // Every UTF-8 byte as "%XX" (upper-case hex) except ASCII letters,
    // digits, "-", "_" and "~".
    static std::string safeEncoding(std::string_view text);
};

}  // namespace velmo
