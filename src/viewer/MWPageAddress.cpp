#include "viewer/MWPageAddress.h"

#include <cmath>

#include "bridge/QXBAnswerScript.h"
#include "qxkernel/Utility/QXFormat.h"

namespace velmo {

namespace {

std::string wholePoints(double value) {
    // Beyond the range of a whole number the conversion is undefined.
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18)
        return "0";
    return std::to_string(static_cast<long long>(value));
}

std::string oneDecimal(double value) {
    return format("%1.1f", std::isfinite(value) ? value : 0.0);
}

void appendPair(std::string& out, bool& first, std::string_view key, std::string_view value) {
    out += first ? '?' : '&';
    first = false;
    out += key;
    out += '=';
    out += QXBAnswerScript::safeEncoding(value);
}

}  // namespace

std::string pageAddress(std::string_view startPage, const Dictionary& parameters,
                        const PageGeometry& geometry, const std::vector<std::string>& swipeList) {
    std::string out(startPage);
    bool first = true;
    for (const auto& [key, value] : parameters) {
        if (const Array* elements = value.array()) {
            for (const Value& element : *elements)
                appendPair(out, first, key, element.stringValue());
        } else {
            appendPair(out, first, key, value.stringValue());
        }
    }
    out += first ? "?w=" : "&w=";
    out += wholePoints(geometry.width);
    out += "&h=" + wholePoints(geometry.height);
    out += "&pd=" + oneDecimal(geometry.scale);
    out += "&dw=" + wholePoints(geometry.screenWidth);
    out += "&dh=" + wholePoints(geometry.screenHeight);
    // Digests are letters and digits; encoding them keeps any other text
    // from adding parameters of its own to the page's address.
    for (const auto& digest : swipeList)
        out += "&list=" + QXBAnswerScript::safeEncoding(digest);
    return out;
}

}  // namespace velmo
