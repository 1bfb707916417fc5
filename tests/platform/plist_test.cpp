/*
 * Tests the property-list reader and XML writer against one sample document, using the plist C
 * library to produce binary input independently. Reading must give the same ordered Value from the
 * XML and binary forms. It must also turn dates into seconds since the Unix epoch and map archive
 * references to CF$UID dictionaries. It must refuse truncated, malformed, entity-bearing,
 * self-referencing or overly nested input. Writing must produce XML that reads back to the same
 * value.
 */
#include "platform/PropertyList.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace velmo {
namespace {

// Holds one value of each property-list type; the keys in "nested" are not in alphabetical order,
// so a reader that sorted keys would fail the order checks, and the title uses a character
// reference and an escaped ampersand.
const char* const kSample = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>title</key><string>Caf&#233; &amp; more</string>
	<key>count</key><integer>42</integer>
	<key>offset</key><integer>-7</integer>
	<key>ratio</key><real>2.5</real>
	<key>on</key><true/>
	<key>off</key><false/>
	<key>blob</key><data>AAEC/w==</data>
	<key>when</key><date>2020-02-29T12:34:56Z</date>
	<key>list</key><array><string>a</string><integer>1</integer><dict/></array>
	<key>nested</key><dict><key>z</key><string>last</string><key>a</key><string>first</string></dict>
</dict>
</plist>
)";

// The Value that kSample must parse to, with the date given as seconds since the Unix epoch.
Value expectedSample() {
    return Value(Dictionary{
        {"title", "Caf\xC3\xA9 & more"},
        {"count", 42},
        {"offset", -7},
        {"ratio", 2.5},
        {"on", true},
        {"off", false},
        {"blob", Bytes{0, 1, 2, 255}},
        {"when", Date{1582979696}},
        {"list", makeArray({"a", 1, Dictionary{}})},
        {"nested", Dictionary{{"z", "last"}, {"a", "first"}}},
    });
}

// Serialises XML to the binary form with the library itself.
std::string toBinary(const std::string& xml) {
    plist_t root = nullptr;
    plist_from_xml(xml.data(), static_cast<std::uint32_t>(xml.size()), &root);
    // A parse failure leaves root null, and the empty result is then refused by plist::parse.
    if (!root) {
        return {};
    }
    char* bytes = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    plist_free(root);
    // The binary form contains NUL bytes, so the string is built from the pointer and length
    // rather than as a C string; a null buffer gives an empty string.
    std::string result(bytes ? bytes : "", bytes ? length : 0);
    // Buffers from plist_to_bin are released with plist_to_bin_free.
    plist_to_bin_free(bytes);
    return result;
}

// Builds depth nested empty arrays; depth 2, for example, gives
// <plist><array><array></array></array></plist>.
std::string nestedArraysXml(int depth) {
    std::string xml = "<plist>";
    for (int i = 0; i < depth; ++i) {
        xml += "<array>";
    }
    for (int i = 0; i < depth; ++i) {
        xml += "</array>";
    }
    return xml + "</plist>";
}

TEST(PropertyListRead, XmlGivesEveryTypeInOrder) {
    const auto v = plist::parse(std::string_view(kSample));
    ASSERT_TRUE(v);
    EXPECT_EQ(*v, expectedSample());
    EXPECT_EQ(v->dictionary()->keys().front(), "title");
    EXPECT_EQ(v->dictionary()->keys().back(), "nested");
    EXPECT_EQ((*v)["nested"].dictionary()->keys(), (std::vector<std::string>{"z", "a"}));
    EXPECT_TRUE((*v)["count"].isInteger());
    EXPECT_TRUE((*v)["ratio"].isReal());
}

TEST(PropertyListRead, BinaryGivesTheSameValue) {
    const std::string binary = toBinary(kSample);
    // The header check proves that the library really produced the binary form, so the test cannot
    // pass by reading XML twice.
    ASSERT_EQ(binary.substr(0, 8), "bplist00");
    const auto v = plist::parse(binary);
    ASSERT_TRUE(v);
    EXPECT_EQ(*v, expectedSample());
    EXPECT_EQ((*v)["nested"].dictionary()->keys(), (std::vector<std::string>{"z", "a"}));
    // The Bytes overload must agree with the string overload on the same data.
    EXPECT_EQ(plist::parse(Bytes(binary.begin(), binary.end())), v);
}

TEST(PropertyListRead, BinaryWithLongContainersAndArchiveReferences) {
    plist_t root = plist_new_array();
    // 300 elements exercise the longer count encoding in the binary container, and plist_new_uid
    // adds an archive reference as the last element.
    for (int i = 0; i < 300; ++i) {
        plist_array_append_item(root, plist_new_uint(static_cast<std::uint64_t>(i)));
    }
    plist_array_append_item(root, plist_new_uid(5));
    char* bytes = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    plist_free(root);
    const auto v = plist::parse(std::string_view(bytes, length));
    plist_to_bin_free(bytes);

    ASSERT_TRUE(v);
    ASSERT_EQ(v->size(), 301u);
    EXPECT_EQ((*v)[299], Value(299));
    // A reference reads the way the XML form of a keyed archive spells it.
    EXPECT_EQ((*v)[300], Value(Dictionary{{"CF$UID", 5}}));
}

TEST(PropertyListDates, CountFrom1970) {
    const struct {
        const char* xml;
        double seconds;
    } cases[] = {
        {"1970-01-01T00:00:00Z", 0},
        {"2001-01-01T00:00:00Z", 978307200},
        {"1960-06-15T00:00:01Z", -301276799},
        {"2038-01-19T03:14:08Z", 2147483648.0},
    };
    // Each case is checked both ways, parse then write; the negative value covers a time before
    // the epoch, and 2147483648 lies one past the signed 32-bit range.
    for (const auto& c : cases) {
        const std::string xml = std::string("<plist><date>") + c.xml + "</date></plist>";
        const auto v = plist::parse(xml);
        ASSERT_TRUE(v) << c.xml;
        EXPECT_EQ(v->date(), Date{c.seconds}) << c.xml;
        EXPECT_NE(plist::toXml(Value(Date{c.seconds})).find(c.xml), std::string::npos) << c.xml;
    }
}

TEST(PropertyListDates, BinaryKeepsFractionsOfASecond) {
    // The library's binary dates count from a reference 978307200 seconds after the Unix epoch, so
    // 10 s and 500000 µs read back as 978307210.5.
    plist_t root = plist_new_date(10, 500000);
    char* bytes = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    plist_free(root);
    const auto v = plist::parse(std::string_view(bytes, length));
    plist_to_bin_free(bytes);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->date(), Date{978307210.5});
}

TEST(PropertyListWrite, XmlReadsBackTheSameValue) {
    const Value value = expectedSample();
    const std::string xml = plist::toXml(value);
    // rfind with position 0 checks that the text starts with the XML declaration.
    EXPECT_EQ(xml.rfind("<?xml", 0), 0u);
    const auto back = plist::parse(xml);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, value);
    EXPECT_EQ((*back)["nested"].dictionary()->keys(), (std::vector<std::string>{"z", "a"}));

    // Reals keep their full precision.
    const auto real = plist::parse(plist::toXml(Value(0.1)));
    ASSERT_TRUE(real);
    // 0.1 has no exact binary form, so equality holds only if the writer emits enough digits.
    EXPECT_EQ(real->doubleValue(), 0.1);
}

// Property lists have no null, so the writer turns Value() into an empty string, and that is what
// reads back.
TEST(PropertyListWrite, NullBecomesAnEmptyString) {
    const auto back = plist::parse(plist::toXml(makeArray({Value(), 1})));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, makeArray({"", 1}));
}

TEST(PropertyListRead, RefusesWhatIsNotAPropertyList) {
    const std::string binary = toBinary(kSample);
    // The cases are empty input, arbitrary text, a key with no value, mismatched tags, a bare
    // binary header, and binary data cut in half or short by one byte.
    const std::string cases[] = {
        "",
        "garbage",
        "<plist><dict><key>a</key></plist>",
        "<plist><integer>1</string></plist>",
        "bplist00",
        binary.substr(0, binary.size() / 2),
        binary.substr(0, binary.size() - 1),
    };
    for (const auto& bytes : cases) {
        EXPECT_FALSE(plist::parse(bytes)) << bytes;
    }
    // A missing file gives none.
    EXPECT_FALSE(plist::readFile("/nonexistent/file.plist"));
}

TEST(PropertyListRead, NeverResolvesEntitiesOrDocumentTypes) {
    // An internal entity, an external entity and a bare ENTITY declaration each make the whole
    // document refused, neither expanded nor skipped.
    const std::string cases[] = {
        R"(<?xml version="1.0"?><!DOCTYPE plist [<!ENTITY x "EXPANDED">]>)"
        R"(<plist><string>&x;</string></plist>)",
        R"(<?xml version="1.0"?><!DOCTYPE plist [<!ENTITY x SYSTEM "file:///etc/hostname">]>)"
        R"(<plist><string>&x;</string></plist>)",
        R"(<!ENTITY x "y"><plist><string>z</string></plist>)",
    };
    for (const auto& xml : cases) {
        EXPECT_FALSE(plist::parse(xml)) << xml;
    }
    // An external document type is ignored, never fetched.
    const auto v =
        plist::parse(R"(<?xml version="1.0"?><!DOCTYPE plist SYSTEM "file:///etc/passwd">)"
                     R"(<plist><string>plain</string></plist>)");
    ASSERT_TRUE(v);
    EXPECT_EQ(*v, Value("plain"));
}

TEST(PropertyListRead, HostileNestingIsRefusedNotFatal) {
    // XML is refused somewhere between 100 and 100000 levels, and binary between 100 and 2000.
    EXPECT_TRUE(plist::parse(nestedArraysXml(100)));
    EXPECT_FALSE(plist::parse(nestedArraysXml(100000)));

    EXPECT_TRUE(plist::parse(toBinary(nestedArraysXml(100))));
    EXPECT_FALSE(plist::parse(toBinary(nestedArraysXml(2000))));
}

TEST(PropertyListRead, RefusesABinaryContainerThatHoldsItself) {
    // One array whose only element is the array itself.
    std::string bytes = "bplist00";
    bytes += '\xA1';
    bytes += '\x00';
    bytes += '\x08';  // offset table: object 0 at byte 8
    // The 32-byte trailer is all zero except the fields set below.
    std::string trailer(32, '\0');
    trailer[6] = 1;    // offset size
    trailer[7] = 1;    // reference size
    trailer[15] = 1;   // one object
    trailer[23] = 0;   // top object 0
    trailer[31] = 10;  // offset table at byte 10
    // The array's only reference points back to object 0, so following it would never end; the
    // reader must answer none instead.
    EXPECT_FALSE(plist::parse(bytes + trailer));

    // The same table with an empty array is fine, so the fixture itself is sound.
    std::string sound = "bplist00";
    sound += '\xA0';
    sound += '\x08';
    // The empty array takes one byte after the 8-byte header, so the offset table moves from byte
    // 10 to byte 9.
    trailer[31] = 9;
    const auto v = plist::parse(sound + trailer);
    ASSERT_TRUE(v);
    EXPECT_EQ(*v, makeArray({}));
}

}  // namespace
}  // namespace velmo
