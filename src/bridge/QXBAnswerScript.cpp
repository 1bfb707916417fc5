/*
 * Builds the JavaScript text that delivers a bridge answer to the page. success and failure both
 * go through callScript, which writes the call name and the escaped request id, then either null
 * or the payload. The payload is a string value taken as it is, or else the value's JSON text, and
 * is then either percent-encoded or escaped for a single-quoted literal. failure codes a copy of
 * the error, so the caller's value is left untouched.
 */
#include "bridge/QXBAnswerScript.h"

#include "platform/Json.h"
#include "platform/ScriptLiteral.h"
#include "qxkernel/Utility/QXUtility.h"

namespace velmo {

namespace {

// A string value passes through without quotes, and any other value becomes its JSON text, so the
// string "5" and the number 5 both reach the page as the text 5.
std::string payloadText(const Value& value) {
    if (const std::string* text = value.string())
        return *text;
    return QXBAnswerScript::jsonText(value);
}

// "<call>( '<id>', '<payload>' );" or "<call>( '<id>', null );".
std::string callScript(std::string_view call, std::string_view requestId, const Value& value,
                       QXBURLEncoding encoding) {
    std::string script;
    // Room for the call, the id and the fixed punctuation; the payload may still grow the string.
    script.reserve(call.size() + requestId.size() + 32);
    script += call;
    script += "( '";
    platform::appendScriptStringLiteralBody(script, requestId, '\'');
    if (value.isNull()) {
        script += "', null );";
        return script;
    }
    script += "', '";
    std::string payload = payloadText(value);
    if (encoding == QXBURLEncoding::Encoded)
        script += QXBAnswerScript::safeEncoding(payload);
    else
        platform::appendScriptStringLiteralBody(script, payload, '\'');
    script += "' );";
    return script;
}

}  // namespace

std::string QXBAnswerScript::jsonText(const Value& value) {
    return json::write(value);
}

std::string QXBAnswerScript::safeEncoding(std::string_view text) {
    // The same unreserved set as query values.
    return QXUtility::stringByURLEncodingStringParameter(text);
}

std::string QXBAnswerScript::success(std::string_view requestId, const Value& value,
                                     QXBURLEncoding encoding) {
    return callScript("Api.clientCallback", requestId, value, encoding);
}

std::string QXBAnswerScript::failure(std::string_view requestId, const Value& error,
                                     QXBURLEncoding encoding) {
    const Dictionary* entries = error.dictionary();
    // Only a dictionary missing "code" is copied and given code 1. A dictionary with its own code,
    // a value that is not a dictionary, or null goes out unchanged.
    if (entries && !entries->contains("code")) {
        Dictionary coded = *entries;
        coded.set("code", Value(1));
        return callScript("Api.clientErrorCallback", requestId, Value(std::move(coded)), encoding);
    }
    return callScript("Api.clientErrorCallback", requestId, error, encoding);
}

}  // namespace velmo
