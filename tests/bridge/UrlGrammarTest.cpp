// How bridge URLs are read: command names, queries and their arguments.

#include <gtest/gtest.h>

#include "bridge/QXBUrl.h"
#include "bridge/QXBUtilities.h"
#include "platform/Json.h"

namespace velmo {
namespace {

struct ArgumentsCase {
    const char* query;
    const char* expectedJson;  // "null" for no arguments
};

std::string argumentsJson(const std::optional<Dictionary>& arguments) {
    return arguments ? json::write(Value(*arguments)) : "null";
}

TEST(BridgeUrlArguments, PiecesBecomeStringsOrArraysInUrlOrder) {
    const ArgumentsCase cases[] = {
        {"requestId=7&id=12", R"({"requestId":"7","id":"12"})"},
        {"tag=a&tag=b&tag=c", R"({"tag":["a","b","c"]})"},
        {"tag=a&x=1&tag=b", R"({"tag":["a","b"],"x":"1"})"},
        // Commands keep "+" as it is; "%20" is a blank.
        {"msg=a%20b+c", R"({"msg":"a b+c"})"},
        // Text after a second "=" is dropped; "%3D" carries an "=".
        {"v=x=y", R"({"v":"x"})"},
        {"v=x%3Dy", R"({"v":"x=y"})"},
        // Keys stay as written, values are decoded as UTF-8.
        {"a%20b=%C3%A9t%C3%A9", R"({"a%20b":"été"})"},
        // Empty pieces are skipped; a piece without "=" has an empty value.
        {"a=1&&b=2&", R"({"a":"1","b":"2"})"},
        {"flag&a=1", R"({"flag":"","a":"1"})"},
        // A value whose escapes are not UTF-8 is skipped.
        {"bad=%FF%FE&good=1", R"({"good":"1"})"},
        {"", "null"},
        {"&", "null"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(argumentsJson(QXBUrl::arguments(c.query, QXBUrl::PlusSign::Keep)), c.expectedJson)
            << "query: " << c.query;
    }
}

TEST(BridgeUrlArguments, QueryStringHelperReadsPlusAsBlank) {
    EXPECT_EQ(argumentsJson(QXBUtilities::argumentsFromQueryString("msg=a%20b+c&n=1+%2B+1")),
              R"({"msg":"a b c","n":"1 + 1"})");
    EXPECT_EQ(argumentsJson(QXBUtilities::argumentsFromQueryString("")), "null");
}

TEST(BridgeUrlArguments, QueryEndsAtTheFragment) {
    EXPECT_EQ(argumentsJson(QXBUrl::argumentsFromURL("zz://A.b?x=1#y=2")), R"({"x":"1"})");
    EXPECT_EQ(argumentsJson(QXBUrl::argumentsFromURL("zz://A.b#frag?x=1")), "null");
    EXPECT_EQ(argumentsJson(QXBUrl::argumentsFromURL("zz://A.b?")), "null");
    EXPECT_EQ(argumentsJson(QXBUrl::argumentsFromURL("zz://A.b")), "null");
}

TEST(BridgeUrlGrammar, CommandNameIsTheHostAsWritten) {
    struct Case {
        const char* url;
        std::optional<std::string> name;
    };
    const Case cases[] = {
        {"zz://DataCommand.getItem?requestId=7&id=12", "DataCommand.getItem"},
        {"zz://DataCommand.getItem/extra/path", "DataCommand.getItem"},
        {"zz://NativeUICommand.viewUpdated#top", "NativeUICommand.viewUpdated"},
        {"zz://datacommand.GETITEM", "datacommand.GETITEM"},
        {"zz://", std::nullopt},
        {"zz://?requestId=1", std::nullopt},
        {"zz:DataCommand.getItem", std::nullopt},
    };
    for (const auto& c : cases) {
        auto name = QXBUrl::commandName(c.url);
        EXPECT_EQ(name ? std::optional<std::string>(*name) : std::nullopt, c.name) << c.url;
    }
}

TEST(BridgeUrlGrammar, OnlyTheExactLowerCaseSchemeIsABridgeUrl) {
    EXPECT_TRUE(QXBUrl::isBridgeURL("zz://A.b"));
    for (const char* url :
         {"ZZ://A.b", "zzext://A.b", "http://zz/A.b", "file:///zz:", "zz", "about:blank", ""}) {
        EXPECT_FALSE(QXBUrl::isBridgeURL(url)) << url;
    }
}

}  // namespace
}  // namespace velmo
