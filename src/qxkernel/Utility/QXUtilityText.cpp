// Text helpers: shortening and random numbers for ad addresses.

#include <random>

#include "qxkernel/Utility/QXUtility.h"

namespace velmo {

namespace {

bool isUtf8Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

// Drops only the ASCII space. Characters are counted by UTF-8 lead bytes, so a multi-byte
// character is kept whole. For example, "a b c" with maxLength 2 gives "ab", and maxLength 0 gives
// "".
std::string QXUtility::stripSpacesAndShortenString(std::string_view text, std::size_t maxLength) {
    std::string out;
    out.reserve(text.size());
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == ' ')
            continue;
        if (!isUtf8Continuation(c)) {
            if (characters == maxLength)
                break;
            ++characters;
        }
        out += c;
    }
    return out;
}

std::string QXUtility::populateStringWithRandomNumbers(std::string_view text) {
    static constexpr std::string_view kPlaceholder = "__RANDOM__";
    std::size_t at = text.find(kPlaceholder);
    if (at == std::string_view::npos)
        return std::string(text);

    // Seeded once per thread, so no lock is needed.
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int> draw(0, 39999990);
    // One number from 10 to 40000000 is drawn and reused for every placeholder in the text.
    std::string number = std::to_string(draw(generator) + 10);

    std::string out;
    std::size_t start = 0;
    while (at != std::string_view::npos) {
        out.append(text.substr(start, at - start));
        out += number;
        start = at + kPlaceholder.size();
        at = text.find(kPlaceholder, start);
    }
    out.append(text.substr(start));
    return out;
}

}  // namespace velmo
