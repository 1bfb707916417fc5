/*
 * Tests QXUtility's text helpers for addresses and display. The cases cover percent-encoding query
 * parameters and decoding them back, splitting a query into a dictionary, recovering the original
 * address from an image-service URL, stripping spaces and cutting to a length, filling
 * random-number placeholders, and the table of US state codes. Helpers that can fail answer
 * optionals, and the cases pin down what counts as a failure, such as decoded bytes that are not
 * valid UTF-8.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "qxkernel/Utility/QXUtility.h"

namespace velmo {
namespace {

TEST(UrlParameterEncoding, EncodesEverythingButLettersDigitsAndThreeMarks) {
    struct Case {
        const char* text;
        const char* encoded;
    };
    // Encoding works byte by byte: each byte other than letters, digits, '-', '_' and '~' becomes
    // "%" and two uppercase hex digits, so a multi-byte character gives one escape per byte; '.'
    // is escaped too.
    const Case cases[] = {
        {"a&b=c/d", "a%26b%3Dc%2Fd"},
        {"!*'();:@&=+$,/?%#[].", "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D%2E"},
        {"AZaz09-_~", "AZaz09-_~"},
        {"two words\n", "two%20words%0A"},
        {"caf\xc3\xa9", "caf%C3%A9"},
        {"\xe6\x97\xa5\xe6\x9c\xac", "%E6%97%A5%E6%9C%AC"},
        {"\xf0\x9f\x93\xb0", "%F0%9F%93%B0"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QXUtility::stringByURLEncodingStringParameter(c.text), c.encoded) << c.text;
    }
}

TEST(UrlParameterEncoding, DecodingGivesBackTheText) {
    // Each text is encoded and then decoded, and must come back unchanged, a literal "%" included.
    const std::string texts[] = {"!*'();:@&=+$,/?%#[].", "caf\xc3\xa9 \xf0\x9f\x93\xb0", "100%"};
    for (const auto& text : texts) {
        EXPECT_EQ(QXUtility::stringByDecodingPercentEscapes(
                      QXUtility::stringByURLEncodingStringParameter(text)),
                  text);
    }
    // Malformed escapes stay as they are; "+" is not a space here.
    EXPECT_EQ(QXUtility::stringByDecodingPercentEscapes("50%+%zz%4"), "50%+%zz%4");
    // Bytes that are not UTF-8 do not decode.
    EXPECT_FALSE(QXUtility::stringByDecodingPercentEscapes("%FF%FE"));
    EXPECT_FALSE(QXUtility::stringByDecodingPercentEscapes("%C0%AF"));  // overlong "/"
}

TEST(ParamsForUrl, KeepsOnlyPiecesWithExactlyOneEquals) {
    struct Case {
        const char* url;
        Dictionary expected;
    };
    // A piece between '&' marks is kept only if it has exactly one '='. So "flag" and "x=1=2" are
    // dropped, empty keys and values are kept, and a repeated key takes the later value. Values
    // stay percent-encoded.
    const Case cases[] = {
        {"http://a.example/p?x=1&y=two", {{"x", "1"}, {"y", "two"}}},
        {"http://a.example/p?flag&x=1", {{"x", "1"}}},
        {"http://a.example/p?x=1=2&y=3", {{"y", "3"}}},
        {"http://a.example/p?q=a%20b+c", {{"q", "a%20b+c"}}},  // not decoded
        {"http://a.example/p?empty=&=v", {{"empty", ""}, {"", "v"}}},
        {"http://a.example/p?x=1#y=2", {{"x", "1"}}},  // the fragment is not the query
        {"http://a.example/p?x=1&x=2", {{"x", "2"}}},
        {"http://a.example/p?", {}},
        {"http://a.example/p?&&", {}},
    };
    for (const auto& c : cases) {
        auto params = QXUtility::paramsForURL(c.url);
        // A URL with a '?' answers a dictionary, even when that dictionary is empty.
        ASSERT_TRUE(params) << c.url;
        EXPECT_EQ(*params, c.expected) << c.url;
    }
}

TEST(ParamsForUrl, NoQueryAnswersNone) {
    // With no '?' before the fragment there is no query, so "x=1" after '#' gives none.
    EXPECT_FALSE(QXUtility::paramsForURL("http://a.example/p"));
    EXPECT_FALSE(QXUtility::paramsForURL("http://a.example/p#x=1"));
    EXPECT_FALSE(QXUtility::paramsForURL(""));
}

TEST(ImageServiceUrl, AnswersTheTextAfterUrlDecodedTwice) {
    struct Case {
        const char* text;
        std::optional<std::string> expected;
    };
    // The answer is the text after the first "/url/", percent-decoded twice; for example "%253A"
    // becomes "%3A" and then ":". A missing marker, or a decode that is not UTF-8, answers none.
    const Case cases[] = {
        {"http://img.example/crop/100x80/url/http%253A%252F%252Fnews.example%252Fa%2520b.jpg",
         "http://news.example/a b.jpg"},
        // The first "/url/" counts; later ones belong to the original address.
        {"http://img.example/url/http%3A%2F%2Fx.example%2Furl%2Fb.jpg",
         "http://x.example/url/b.jpg"},
        {"http://img.example/url/", ""},
        {"http://img.example/crop/http%3A%2F%2Fx.example%2Fa.jpg", std::nullopt},
        {"http://img.example/url/%25FF", std::nullopt},  // decodes to a byte that is not UTF-8
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QXUtility::originalURLFromImageServiceURL(c.text), c.expected) << c.text;
    }
}

TEST(StripSpacesAndShorten, RemovesSpacesThenCutsWholeCharacters) {
    struct Case {
        const char* text;
        std::size_t maxLength;
        const char* expected;
    };
    // Spaces are removed first, and the result is then cut to at most maxLength characters, not
    // bytes: three multi-byte characters with a limit of 2 keep two whole characters.
    const Case cases[] = {
        {" New York  Times ", 100, "NewYorkTimes"},
        {"New York Times", 7, "NewYork"},
        {"abc", 3, "abc"},
        {"a b", 0, ""},
        {"\xc3\xa9 \xc3\xa9 \xc3\xa9", 2, "\xc3\xa9\xc3\xa9"},  // never half a character
        {"", 5, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QXUtility::stripSpacesAndShortenString(c.text, c.maxLength), c.expected)
            << c.text;
    }
}

TEST(PopulateRandomNumbers, ReplacesEveryPlaceholderWithOneNumberInRange) {
    const std::string pattern = "http://ads.example/ad?ord=__RANDOM__&c=__RANDOM__";
    // Repeated 200 times to sample the random range; the number must be all digits and lie between
    // 10 and 40,000,000.
    for (int round = 0; round < 200; ++round) {
        std::string out = QXUtility::populateStringWithRandomNumbers(pattern);
        ASSERT_EQ(out.find("__RANDOM__"), std::string::npos) << out;
        const std::string prefix = "http://ads.example/ad?ord=";
        // rfind(prefix, 0) == 0 checks that the output starts with the prefix, unchanged.
        ASSERT_EQ(out.rfind(prefix, 0), 0u);
        std::size_t amp = out.find("&c=");
        ASSERT_NE(amp, std::string::npos);
        std::string first = out.substr(prefix.size(), amp - prefix.size());
        std::string second = out.substr(amp + 3);
        // Both placeholders in one call received the same number.
        EXPECT_EQ(first, second);
        ASSERT_FALSE(first.empty());
        ASSERT_EQ(first.find_first_not_of("0123456789"), std::string::npos) << first;
        long number = std::stol(first);
        EXPECT_GE(number, 10);
        EXPECT_LE(number, 40'000'000);
    }
    EXPECT_EQ(QXUtility::populateStringWithRandomNumbers("no placeholder"), "no placeholder");
    // A placeholder with one underscore missing is not replaced.
    EXPECT_EQ(QXUtility::populateStringWithRandomNumbers("__RANDOM_"), "__RANDOM_");
}

TEST(States, TableHasTheFiftyStatesAndTheDistrict) {
    // Lookup is exact and case-sensitive: a lowercase code and a territory code answer none.
    EXPECT_EQ(QXUtility::stateNameForAbbreviation("DC"), "District of Columbia");
    EXPECT_EQ(QXUtility::stateNameForAbbreviation("NY"), "New York");
    EXPECT_EQ(QXUtility::stateNameForAbbreviation("WY"), "Wyoming");
    EXPECT_FALSE(QXUtility::stateNameForAbbreviation("PR"));
    EXPECT_FALSE(QXUtility::stateNameForAbbreviation("dc"));
    EXPECT_FALSE(QXUtility::stateNameForAbbreviation(""));

    auto codes = QXUtility::allStateAbbreviations();
    auto names = QXUtility::allStateNames();
    // 51 entries, the fifty states and the District; the codes are sorted and free of duplicates,
    // and the names line up with them index by index.
    ASSERT_EQ(codes.size(), 51u);
    ASSERT_EQ(names.size(), codes.size());
    EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
    EXPECT_EQ(std::adjacent_find(codes.begin(), codes.end()), codes.end());
    for (std::size_t i = 0; i < codes.size(); ++i) {
        EXPECT_EQ(codes[i].size(), 2u);
        EXPECT_EQ(QXUtility::stateNameForAbbreviation(codes[i]), names[i]);
    }
}

}  // namespace
}  // namespace velmo
