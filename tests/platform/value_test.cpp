/*
 * Checks how a Value converts between kinds and how its containers behave. Strings are read as
 * flags, integers and reals from their leading text, and results clamp at the int64 and double
 * limits instead of overflowing. Numbers are written as text without locale. Lookups through
 * missing entries or wrongly typed values give null rather than failing. Container copies share
 * storage, Dictionary keeps insertion order, and equality compares deeply. The table-driven tests
 * stream each input with a failing expectation, so the report names the case that broke.
 */
#include "platform/Value.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

namespace velmo {
namespace {

// kMaxInt and kMinInt are the clamping bounds expected whenever text or a double lies beyond the
// int64 range.
constexpr std::int64_t kMaxInt = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMinInt = std::numeric_limits<std::int64_t>::min();

// From the table, the flag rule is: skip leading whitespace, one optional sign and any zeros, then
// the value is true only when the next character is Y, y, T, t or a digit 1 to 9. So "00y" and
// "+0003" are true, while "0.5", "-0", "0 1" and "--1" are false.
TEST(ValueFlags, StringsReadAsThePhonePlatformReadsThem) {
    const struct {
        const char* text;
        bool flag;
    } cases[] = {
        {"", false},       {"Y", true},     {"yes", true},       {"y", true},    {"T", true},
        {"true", true},    {"t", true},     {"N", false},        {"no", false},  {"false", false},
        {"0", false},      {"000", false},  {"1", true},         {"9", true},    {"0007", true},
        {"-1", true},      {"+0003", true}, {"0.5", false},      {"-0", false},  {" \t\n y", true},
        {"   0001", true}, {"x1", false},   {"--1", false},      {"0 1", false}, {"00y", true},
        {"ON", false},     {"Yes!", true},  {"\xC3\xBF", false},
    };
    for (const auto& c : cases) {
        // The text is printed between quotes so that empty and whitespace-only cases can be told
        // apart in a failure.
        EXPECT_EQ(Value(c.text).boolValue(), c.flag) << '"' << c.text << '"';
    }
}

// Booleans and numbers are true when nonzero. Null, arrays, dictionaries and dates read false even
// when they hold something, so Date{5} is false.
TEST(ValueFlags, NonStringsAreTrueWhenNonZero) {
    EXPECT_TRUE(Value(true).boolValue());
    EXPECT_FALSE(Value(false).boolValue());
    EXPECT_TRUE(Value(-3).boolValue());
    EXPECT_FALSE(Value(0).boolValue());
    EXPECT_TRUE(Value(0.25).boolValue());
    EXPECT_FALSE(Value(0.0).boolValue());
    EXPECT_FALSE(Value().boolValue());
    EXPECT_FALSE(makeArray({1}).boolValue());
    EXPECT_FALSE(Value(Dictionary{{"a", 1}}).boolValue());
    EXPECT_FALSE(Value(Date{5}).boolValue());
}

// After whitespace and an optional sign, digits are read until the first non-digit. So "3.9" gives
// 3, "1e3" gives 1 because no exponent is read, and "0x1F" gives 0 because reading stops at x. One
// past the int64 limit in either direction clamps to kMaxInt or kMinInt.
TEST(ValueNumbers, IntegersFromLeadingTextAreClamped) {
    const struct {
        const char* text;
        std::int64_t value;
    } cases[] = {
        {"42", 42},
        {"  -17abc", -17},
        {"+8", 8},
        {"3.9", 3},
        {"-0.5", 0},
        {"1e3", 1},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"\n\t12", 12},
        {"9223372036854775807", kMaxInt},
        {"9223372036854775808", kMaxInt},
        {"99999999999999999999999", kMaxInt},
        {"-9223372036854775808", kMinInt},
        {"-9223372036854775809", kMinInt},
        {"0x1F", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Value(c.text).intValue(), c.value) << '"' << c.text << '"';
    }
}

// A fraction and an exponent are read, but an exponent with no digits is dropped, so "1e" and
// "1e+" give 1. "inf" and "nan" are not recognised and give 0. Overflow clamps to plus or minus
// DBL_MAX rather than infinity, underflow gives 0, and a zero mantissa stays 0 whatever the
// exponent.
TEST(ValueNumbers, RealsFromLeadingTextAreClampedAndLocaleFree) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"2.5", 2.5},
        {"  -0.25x", -0.25},
        {".5", 0.5},
        {"5.", 5},
        {"1e3", 1000},
        {"1E-2", 0.01},
        {"1e", 1},
        {"1e+", 1},
        {"1,5", 1},  // a comma never counts as a decimal point
        {"abc", 0},
        {"-", 0},
        {".", 0},
        {"inf", 0},
        {"nan", 0},
        {"1e999", DBL_MAX},
        {"-1e999", -DBL_MAX},
        {"1e-999", 0},
        {"0.000e99999", 0},
        {"123456789012345678901234567890", 1.2345678901234568e29},
    };
    for (const auto& c : cases) {
        // Exact double comparison holds only if the parse rounds to the same nearest double as the
        // literal, for example "1E-2" against 0.01.
        EXPECT_EQ(Value(c.text).doubleValue(), c.value) << '"' << c.text << '"';
    }
}

// Doubles are truncated toward zero, so 3.9 gives 3 and -3.9 gives -3. Out-of-range doubles clamp,
// NaN gives 0, true gives 1, and arrays give 0.
TEST(ValueNumbers, NumbersConvertBetweenKindsWithoutOverflow) {
    EXPECT_EQ(Value(3.9).intValue(), 3);
    EXPECT_EQ(Value(-3.9).intValue(), -3);
    EXPECT_EQ(Value(1e300).intValue(), kMaxInt);
    EXPECT_EQ(Value(-1e300).intValue(), kMinInt);
    EXPECT_EQ(Value(std::nan("")).intValue(), 0);
    EXPECT_EQ(Value(true).intValue(), 1);
    EXPECT_EQ(Value(7).doubleValue(), 7.0);
    EXPECT_EQ(Value(makeArray({1})).intValue(), 0);
    // SIZE_MAX must clamp to kMaxInt rather than wrap to -1 when stored as a signed value.
    EXPECT_EQ(Value(static_cast<std::size_t>(-1)).intValue(), kMaxInt);
}

// A double with an integral value prints with no fraction and no exponent, so 2.0 gives "2" and
// 1600000000.0 gives "1600000000". stringOr returns the fallback for every non-string, so the
// number 5 gives the fallback and not "5".
TEST(ValueText, StringValueWritesNumbersWithoutLocale) {
    EXPECT_EQ(Value(-3).stringValue(), "-3");
    EXPECT_EQ(Value(2.5).stringValue(), "2.5");
    EXPECT_EQ(Value(2.0).stringValue(), "2");
    EXPECT_EQ(Value(0.1).stringValue(), "0.1");
    EXPECT_EQ(Value(1600000000.0).stringValue(), "1600000000");
    EXPECT_EQ(Value(true).stringValue(), "1");
    EXPECT_EQ(Value(false).stringValue(), "0");
    EXPECT_EQ(Value("text").stringValue(), "text");
    EXPECT_EQ(Value().stringValue(), "");
    EXPECT_EQ(makeArray({"a"}).stringValue(), "");
    EXPECT_EQ(Value(5).stringOr("fallback"), "fallback");
    EXPECT_EQ(Value("s").stringOr("fallback"), "s");
}

// A key lookup on a non-dictionary, an index on a non-array, or an index out of range all give
// null, so chains like v["missing"]["deeper"][3] never fail. The typed accessors return nullptr on
// a mismatch, and size is 0 for a string.
TEST(ValueAccess, WrongTypesAndMissingEntriesReadAsNull) {
    const Value v(Dictionary{{"list", makeArray({"a", 2})}, {"name", "n"}});
    EXPECT_EQ(v["list"][1], Value(2));
    EXPECT_TRUE(v["list"][2].isNull());
    EXPECT_TRUE(v["missing"]["deeper"][3].isNull());
    EXPECT_TRUE(v["name"]["x"].isNull());
    EXPECT_TRUE(v[0].isNull());
    EXPECT_EQ(v["name"].array(), nullptr);
    EXPECT_EQ(v["list"].string(), nullptr);
    EXPECT_EQ(v.size(), 2u);
    EXPECT_EQ(v["list"].size(), 2u);
    EXPECT_EQ(v["name"].size(), 0u);
    // A null array pointer makes a null Value, not an empty array.
    EXPECT_TRUE(Value(std::shared_ptr<const Array>()).isNull());
}

TEST(ValueContainers, CopiesShareAndChangesNeverReachTheOriginal) {
    const Value original(Dictionary{{"a", 1}, {"list", makeArray({"x"})}});
    const Value copy = original;
    // Equal pointers show that the copy shares the dictionary's storage instead of duplicating it.
    EXPECT_EQ(copy.sharedDictionary(), original.sharedDictionary());

    // To change a shared dictionary, copy it out, edit the copy, then wrap it again.
    Dictionary changed = *copy.dictionary();
    changed.set("a", 2);
    changed.set("b", 3);
    // The nested array is still shared with the original, so it too must be copied out, changed
    // and set back.
    Array list = *changed["list"].array();
    list.push_back("y");
    changed.set("list", Value(std::move(list)));
    const Value rewrapped(std::move(changed));

    EXPECT_EQ(original["a"], Value(1));
    EXPECT_FALSE(original.dictionary()->contains("b"));
    EXPECT_EQ(original["list"].size(), 1u);
    EXPECT_EQ(rewrapped["a"], Value(2));
    EXPECT_EQ(rewrapped["list"].size(), 2u);

    Bytes bytes{1, 2};
    const Value data(bytes);
    // The Value holds its own copy of the bytes, so growing the local vector afterwards leaves the
    // Value's data at 2 bytes.
    bytes.push_back(3);
    EXPECT_EQ(data.data()->size(), 2u);
}

// Setting an existing key replaces its value in place without moving it. remove reports whether
// the key was there, and a second remove of "z" returns false.
TEST(DictionaryOrder, KeepsInsertionOrderAndReplacedKeysKeepTheirPlace) {
    Dictionary d{{"z", 1}, {"a", 2}, {"m", 3}};
    d.set("a", "replaced");
    d.set("b", 4);
    EXPECT_EQ(d.keys(), (std::vector<std::string>{"z", "a", "m", "b"}));
    EXPECT_EQ(d["a"], Value("replaced"));

    EXPECT_TRUE(d.remove("z"));
    EXPECT_FALSE(d.remove("z"));
    EXPECT_EQ(d.keys(), (std::vector<std::string>{"a", "m", "b"}));
    // Lookups after a removal still find every later entry.
    EXPECT_EQ(d["m"], Value(3));
    EXPECT_EQ(d["b"], Value(4));
    d.set("m", 30);
    EXPECT_EQ(d.keys(), (std::vector<std::string>{"a", "m", "b"}));
    EXPECT_EQ(d["m"], Value(30));

    // With duplicate keys, "k" keeps the position of its first occurrence and takes the value of
    // its last, 3.
    const Dictionary duplicates{{"k", 1}, {"other", 2}, {"k", 3}};
    EXPECT_EQ(duplicates.keys(), (std::vector<std::string>{"k", "other"}));
    EXPECT_EQ(duplicates["k"], Value(3));

    d.clear();
    EXPECT_TRUE(d.empty());
    EXPECT_EQ(d.find("a"), nullptr);
}

TEST(ValueEquality, IsDeep) {
    // The built values differ only in their deepest leaf, so any inequality found must come from
    // recursive comparison.
    const auto build = [](Value leaf) {
        return Value(Dictionary{{"a", makeArray({1, "s", Dictionary{{"leaf", leaf}}})},
                                {"data", Bytes{1, 2, 3}},
                                {"when", Date{12.5}}});
    };
    EXPECT_EQ(build(true), build(true));
    EXPECT_NE(build(true), build(false));
    EXPECT_NE(build("x"), build("y"));

    // Dictionaries compare by content, whatever the order.
    EXPECT_EQ(Value(Dictionary{{"a", 1}, {"b", 2}}), Value(Dictionary{{"b", 2}, {"a", 1}}));
    EXPECT_NE(Value(Dictionary{{"a", 1}}), Value(Dictionary{{"a", 1}, {"b", 2}}));
    EXPECT_NE(Value(Dictionary{{"a", 1}}), Value(Dictionary{{"b", 1}}));
    EXPECT_NE(makeArray({1, 2}), makeArray({2, 1}));

    // Numbers compare by value; booleans, strings and null stay apart.
    EXPECT_EQ(Value(2), Value(2.0));
    EXPECT_NE(Value(2), Value(2.5));
    // kMaxInt rounds up to 2^63 when converted to double, so comparing both values as doubles
    // would call them equal; the expectation requires that they differ.
    EXPECT_NE(Value(kMaxInt), Value(9223372036854775808.0));
    EXPECT_NE(Value(1), Value(true));
    EXPECT_NE(Value(1), Value("1"));
    EXPECT_NE(Value(), Value(""));
    EXPECT_NE(Value(Bytes{1}), Value(Bytes{2}));
    // A Date is not equal to a number of the same magnitude.
    EXPECT_NE(Value(Date{1}), Value(1.0));
    EXPECT_EQ(Value(), Value::null());
}

}  // namespace
}  // namespace velmo
