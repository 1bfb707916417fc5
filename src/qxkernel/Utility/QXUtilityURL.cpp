// URL text: parameter encoding, query pieces and image-service addresses.

#include "qxkernel/Utility/QXUtility.h"

#include "platform/PercentEncoding.h"

namespace velmo {

namespace {

// Letters, digits, "-", "_" and "~" are the characters left as they are; "." is not among them.
bool isUnreservedForParameter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '~';
}

// Checks that the bytes are well-formed UTF-8 by decoding each sequence and rejecting bad lead
// bytes, bad continuation bytes, truncation, overlong forms, surrogates and values above 0x10FFFF.
bool isValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        std::size_t extra;
        std::uint32_t codePoint;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            codePoint = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            codePoint = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            codePoint = c & 0x07;
        } else {
            return false;
        }
        // The sequence needs the indices i through i + extra, so it must end before the text does.
        if (i + extra >= text.size())
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past the Unicode range.
        static constexpr std::uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        // For example, C0 80 decodes to 0, which is below 0x80, and is rejected as overlong. A
        // lead byte of F5 yields a value above 0x10FFFF.
        if (codePoint < kMinimum[extra] || codePoint > 0x10FFFF ||
            (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

}  // namespace

std::string QXUtility::stringByURLEncodingStringParameter(std::string_view text) {
    return platform::percentEncode(text, isUnreservedForParameter);
}

// Decoded bytes that do not form valid UTF-8 give none instead of a broken string.
std::optional<std::string> QXUtility::stringByDecodingPercentEscapes(std::string_view text) {
    std::string out = platform::percentDecode(text);
    if (!isValidUtf8(out))
        return std::nullopt;
    return out;
}

// Values are not percent-decoded. For example, "x?a=1&b&c=2=3#f" gives {a: "1"}, and "x?" gives an
// empty dictionary rather than none.
std::optional<Dictionary> QXUtility::paramsForURL(std::string_view url) {
    std::size_t question = url.find('?');
    if (question == std::string_view::npos)
        return std::nullopt;
    std::string_view query = url.substr(question + 1);
    // The fragment is not part of the query.
    if (std::size_t hash = query.find('#'); hash != std::string_view::npos) {
        query = query.substr(0, hash);
    }
    Dictionary params;
    std::size_t start = 0;
    // Using <= lets an empty query or a trailing "&" still produce a last (empty, skipped) piece.
    while (start <= query.size()) {
        std::size_t amp = query.find('&', start);
        std::string_view piece = query.substr(
            start, amp == std::string_view::npos ? std::string_view::npos : amp - start);
        std::size_t equals = piece.find('=');
        // Exactly two parts: one "=" and no second one.
        if (equals != std::string_view::npos &&
            piece.find('=', equals + 1) == std::string_view::npos) {
            params.set(std::string(piece.substr(0, equals)),
                       Value(std::string(piece.substr(equals + 1))));
        }
        if (amp == std::string_view::npos)
            break;
        start = amp + 1;
    }
    return params;
}

std::optional<std::string> QXUtility::originalURLFromImageServiceURL(std::string_view text) {
    static constexpr std::string_view kMarker = "/url/";
    std::size_t at = text.find(kMarker);
    if (at == std::string_view::npos)
        return std::nullopt;
    // Everything after "/url/" is decoded twice, for example "%253A" to "%3A" to ":". If either
    // pass gives invalid UTF-8, the result is none.
    auto once = stringByDecodingPercentEscapes(text.substr(at + kMarker.size()));
    if (!once)
        return std::nullopt;
    return stringByDecodingPercentEscapes(*once);
}

platform::HttpRequest QXUtility::requestWithUserAgent(std::string_view userAgent,
                                                      std::string_view url) {
    platform::HttpRequest request;
    request.url = std::string(url);
    request.userAgent = std::string(userAgent);
    return request;
}

}  // namespace velmo
