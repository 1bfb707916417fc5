/*
 * Tests QXCollectionUtility's deep merge and its piped-string conversions. The merge cases pin
 * down that the overlay wins per key, nested dictionaries merge, arrays and mismatched kinds are
 * replaced, and a non-dictionary side counts as none. The piped cases pin down how the text
 * between the outer bars splits, and that writing a list and reading it back gives the same list.
 */
#include <gtest/gtest.h>

#include "qxkernel/Utility/QXCollectionUtility.h"

namespace velmo {
namespace {

using Strings = std::vector<std::string>;

// Base A {x:1,y:2} under overlay {y:3,z:4} gives {x:1,y:3,z:4}, while B [1,2] becomes [5] rather
// than [1,2,5].
TEST(DeepMerge, OverlayWinsAtEveryDepthAndArraysAreReplacedWhole) {
    Dictionary base{{"A", Dictionary{{"x", 1}, {"y", 2}}}, {"B", makeArray({1, 2})}, {"C", "kept"}};
    Dictionary overlay{{"A", Dictionary{{"y", 3}, {"z", 4}}}, {"B", makeArray({5})}};

    Dictionary merged = QXCollectionUtility::deepMergeDictionary(base, overlay);

    EXPECT_EQ(merged, (Dictionary{{"A", Dictionary{{"x", 1}, {"y", 3}, {"z", 4}}},
                                  {"B", makeArray({5})},
                                  {"C", "kept"}}));
    // The base keeps its order; new keys come after it.
    EXPECT_EQ(merged.get("A").dictionary()->keys(), (Strings{"x", "y", "z"}));
    // The inputs are left as they were.
    EXPECT_EQ(base.get("A"), Value(Dictionary{{"x", 1}, {"y", 2}}));
}

// keep appears only in the base, two levels down, and must survive; new comes only from the
// overlay.
TEST(DeepMerge, MergesDeeplyNestedSectionsKeepingBaseOnlyKeys) {
    Dictionary base{{"s", Dictionary{{"t", Dictionary{{"u", 1}, {"keep", true}}}}}};
    Dictionary overlay{{"s", Dictionary{{"t", Dictionary{{"u", 2}}}, {"new", "n"}}}};
    EXPECT_EQ(
        QXCollectionUtility::deepMergeDictionary(base, overlay),
        (Dictionary{{"s", Dictionary{{"t", Dictionary{{"u", 2}, {"keep", true}}}, {"new", "n"}}}}));
}

// Each case puts the two values under the same key, and the merged value must equal the overlay,
// even a dictionary placed over an array that holds a dictionary.
TEST(DeepMerge, ValuesOfDifferentKindsAreReplacedNotMerged) {
    struct Case {
        const char* name;
        Value base;
        Value overlay;
    };
    const Case cases[] = {
        {"dictionary over string", "text", Dictionary{{"k", 1}}},
        {"string over dictionary", Dictionary{{"k", 1}}, "text"},
        {"array over dictionary", Dictionary{{"k", 1}}, makeArray({1})},
        {"dictionary over array", makeArray({Dictionary{{"k", 1}}}), Dictionary{{"j", 2}}},
    };
    for (const auto& c : cases) {
        Dictionary merged = QXCollectionUtility::deepMergeDictionary(
            Dictionary{{"key", c.base}}, Dictionary{{"key", c.overlay}});
        EXPECT_EQ(merged.get("key"), c.overlay) << c.name;
    }
}

// The last check compares shared storage, so merging a dictionary with itself answers the same
// object rather than a copy.
TEST(DeepMerge, NoneOnEitherSideAnswersTheOther) {
    Value dictionary = Dictionary{{"a", 1}};
    EXPECT_EQ(QXCollectionUtility::deepMergeDictionary(dictionary, Value()), dictionary);
    EXPECT_EQ(QXCollectionUtility::deepMergeDictionary(Value(), dictionary), dictionary);
    // A value that is not a dictionary counts as none.
    EXPECT_EQ(QXCollectionUtility::deepMergeDictionary(Value("text"), dictionary), dictionary);
    EXPECT_TRUE(QXCollectionUtility::deepMergeDictionary(Value(), Value(3)).isNull());
    // The same dictionary merged with itself is itself.
    EXPECT_EQ(QXCollectionUtility::deepMergeDictionary(dictionary, dictionary).sharedDictionary(),
              dictionary.sharedDictionary());
}

// The first and last characters are dropped and the rest is split on bars. So "|a|b" leaves "a|",
// which splits into a and an empty piece, while "||" leaves nothing and gives an empty list.
TEST(PipedString, ReadsTheListBetweenTheOuterBars) {
    struct Case {
        const char* piped;
        Strings expected;
    };
    const Case cases[] = {
        {"|politics|world|", {"politics", "world"}},
        {"|one|", {"one"}},
        {"|a||b|", {"a", "", "b"}},  // empty pieces between bars are kept
        {"|||", {"", ""}},
        {"|a|b", {"a", ""}},  // the last character is dropped whatever it is
        {"||", {}},           // how an empty list is written
        {"|", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QXCollectionUtility::convertPipedStringToArray(c.piped), c.expected) << c.piped;
    }
}

// None and a number both answer something that tests false, unlike an empty list.
TEST(PipedString, NoneStaysNoneAndNonStringsCountAsNone) {
    EXPECT_FALSE(QXCollectionUtility::convertPipedStringToArray(Value()));
    EXPECT_FALSE(QXCollectionUtility::convertPipedStringToArray(Value(12)));
    EXPECT_EQ(QXCollectionUtility::convertPipedStringToArray(Value("|x|")), Strings{"x"});
}

// The round trip holds even with an empty piece, since "|a||b|" reads back as a, empty, b. The
// empty list writes as "||".
TEST(PipedString, WritingAndReadingBackKeepsTheList) {
    const Strings lists[] = {{}, {"a"}, {"politics", "world"}, {"a", "", "b"}};
    for (const auto& list : lists) {
        std::string piped = QXCollectionUtility::convertArrayToPipedString(list);
        EXPECT_EQ(QXCollectionUtility::convertPipedStringToArray(piped), list) << piped;
    }
    EXPECT_EQ(QXCollectionUtility::convertArrayToPipedString({}), "||");
    EXPECT_EQ(QXCollectionUtility::convertArrayToPipedString({"a", "b"}), "|a|b|");
}

}  // namespace
}  // namespace velmo
