/*
 * Tests the JSON reader and writer through the Value model. Parsing keeps dictionary key order,
 * tells integers from reals by spelling, decodes escapes, and refuses malformed or overly deep
 * text. Writing produces compact text with minimal escaping and fixed spellings for numbers, bytes
 * and dates. The round-trip case ties the two together by requiring canonical text to come back
 * byte for byte.
 */
#include "platform/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace velmo {
namespace {

TEST(JsonParse, KeepsKeyOrderAndNumberKinds) {
    const auto v = json::parse(
        R"({"z":1,"a":2.5,"m":[true,false,null,"s"],"one":1.0,"neg":-9223372036854775808,)"
        R"("huge":18446744073709551615,"nested":{"y":{},"x":[]}})");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->dictionary()->keys(),
              (std::vector<std::string>{"z", "a", "m", "one", "neg", "huge", "nested"}));
    // "one" is spelled 1.0, so it stays a real even though its value is whole; the kind follows
    // the spelling, not the value.
    EXPECT_TRUE((*v)["z"].isInteger());
    EXPECT_TRUE((*v)["a"].isReal());
    EXPECT_TRUE((*v)["one"].isReal());
    // The most negative 64-bit integer still parses exactly as an integer.
    EXPECT_EQ((*v)["neg"].intValue(), std::numeric_limits<std::int64_t>::min());
    // Beyond the integer range a number becomes a real rather than wrapping.
    EXPECT_TRUE((*v)["huge"].isReal());
    EXPECT_EQ((*v)["huge"].doubleValue(), 18446744073709551615.0);
    // A null inside an array becomes the empty Value().
    EXPECT_EQ((*v)["m"], makeArray({true, false, Value(), "s"}));
    EXPECT_EQ((*v)["nested"].dictionary()->keys(), (std::vector<std::string>{"y", "x"}));
}

// A repeated key keeps its first position in the key order but takes the last value, so "k" is
// listed once and holds 2.
TEST(JsonParse, DecodesEscapesAndRepeatedKeys) {
    const auto v = json::parse(R"({"s":"a\/b\"c\\d\n\u00e9\ud83d\ude00","k":1,"k":2})");
    ASSERT_TRUE(v);
    // The escaped surrogate pair must come out as one four-byte UTF-8 sequence, not as two
    // separate three-byte ones.
    EXPECT_EQ((*v)["s"], Value("a/b\"c\\d\n\xC3\xA9\xF0\x9F\x98\x80"));
    EXPECT_EQ(v->dictionary()->keys(), (std::vector<std::string>{"s", "k"}));
    EXPECT_EQ((*v)["k"], Value(2));
}

TEST(JsonParse, ScalarsAtTheTopLevel) {
    EXPECT_EQ(json::parse("null"), Value());
    // Whitespace around a top-level scalar is allowed.
    EXPECT_EQ(json::parse(" 3 "), Value(3));
    EXPECT_EQ(json::parse("\"x\""), Value("x"));
}

TEST(JsonParse, InvalidTextGivesNone) {
    // Each case fails for a different reason, among them trailing content, a leading zero, an
    // unknown escape, a raw non-UTF-8 byte, a lone high surrogate, a comment, NaN, Infinity and
    // trailing commas.
    const char* cases[] = {
        "",           "   ",   "{",        "[1,]",        "{'a':1}",   "nul",
        "1 2",        "[1] x", "01",       "\"\\x\"",     "\"\xFF\"",  "{\"a\"}",
        "[\"a\"\n]]", "NaN",   "Infinity", "\"\\ud800\"", "/* c */ 1", "{\"a\":1,}",
    };
    for (const char* text : cases) {
        EXPECT_FALSE(json::parse(text)) << text;
    }
}

TEST(JsonParse, HostileNestingIsRefusedNotFatal) {
    // 100000 nested arrays exceed the depth the parser accepts, so it must answer none rather than
    // end the process; 100 levels still parse.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_FALSE(json::parse(deep));
    const std::string fine = std::string(100, '[') + std::string(100, ']');
    EXPECT_TRUE(json::parse(fine));
}

TEST(JsonWrite, IsCompactAndKeepsOrder) {
    Dictionary answer;
    answer.set("message", "done");
    answer.set("code", 1);
    answer.set("list", makeArray({1, 2.5, true, Value(), "a/b"}));
    answer.set("empty", Dictionary{});
    // Keys come out in insertion order, with no spaces anywhere.
    EXPECT_EQ(json::write(Value(answer)),
              R"({"message":"done","code":1,"list":[1,2.5,true,null,"a/b"],"empty":{}})");
    EXPECT_EQ(json::write(makeArray({})), "[]");
}

TEST(JsonWrite, EscapesOnlyWhatJsonNeeds) {
    const struct {
        std::string text;
        std::string json;
    } cases[] = {
        {"a/b", R"("a/b")"},
        {"quote\" back\\", R"("quote\" back\\")"},
        {"\n\r\t\b\f", R"("\n\r\t\b\f")"},
        {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\x7f\""},
        {std::string("nul\0x", 5), R"("nul\u0000x")"},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\""},
        // Line separators would end a script line when the text lands in a page.
        {"a\xE2\x80\xA8"
         "b\xE2\x80\xA9",
         R"("a\u2028b\u2029")"},
        // Bytes that are not UTF-8 become U+FFFD, so the text stays readable.
        {"bad\xFF\xC3(", "\"bad\xEF\xBF\xBD\xEF\xBF\xBD(\""},
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
    };
    // Every written string must also parse back, so each escape the writer emits is one the reader
    // accepts; 0x7f stays raw because only bytes below 0x20 are escaped.
    for (const auto& c : cases) {
        EXPECT_EQ(json::write(Value(c.text)), c.json) << c.text;
        const auto back = json::parse(c.json);
        ASSERT_TRUE(back) << c.json;
    }
    EXPECT_EQ(json::write(Value(Dictionary{{"k\"ey", 1}})), R"({"k\"ey":1})");
}

TEST(JsonWrite, NumbersDataAndDates) {
    const struct {
        Value value;
        const char* json;
    } cases[] = {
        {Value(2.0), "2"},
        {Value(2.5), "2.5"},
        {Value(0.1), "0.1"},
        {Value(-0.5), "-0.5"},
        {Value(1e21), "1e+21"},
        {Value(1.0 / 3), "0.3333333333333333"},
        {Value(123456.789), "123456.789"},
        {Value(0.000001), "0.000001"},
        {Value(1.5e-7), "1.5e-07"},
        {Value(-1e300), "-1e+300"},
        {Value(std::nan("")), "null"},
        {Value(std::numeric_limits<double>::infinity()), "null"},
        {Value(-42), "-42"},
        {Value(std::numeric_limits<long long>::min()), "-9223372036854775808"},
        {Value(true), "true"},
        {Value(Bytes{0, 1, 2, 255}), R"("AAEC/w==")"},
        {Value(Bytes{'a'}), R"("YQ==")"},
        {Value(Bytes{}), R"("")"},
        {Value(Date{1.5}), "1.5"},
        {Value(Date{1600000000}), "1600000000"},
    };
    // Whole reals print with no fraction (2.0 as 2), non-finite reals become null, Bytes become
    // base64 text, and a Date writes as its seconds count.
    for (const auto& c : cases) {
        EXPECT_EQ(json::write(c.value), c.json);
    }
}

TEST(JsonRoundTrip, CanonicalTextComesBackUnchanged) {
    const char* cases[] = {
        R"({"b":[1,2.25,"x",{"c":null}],"a":false})",
        R"([-1,0.001,1e+100,"\u0001"])",
        R"({"":""})",
    };
    for (const char* text : cases) {
        const auto v = json::parse(text);
        ASSERT_TRUE(v) << text;
        // Reproducing the input exactly requires the same key order, number spelling and escapes
        // on the way out.
        EXPECT_EQ(json::write(*v), text);
    }
}

}  // namespace
}  // namespace velmo
