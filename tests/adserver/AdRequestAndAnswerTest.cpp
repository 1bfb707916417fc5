// The ad server exchange without a server: the request's parameters and
// address, and the reading of every kind of answer.

#include <gtest/gtest.h>

#include <map>

#include "platform/adkit/AdServerAnswer.h"
#include "platform/adkit/AdServerRequest.h"

namespace velmo::platform::adkit {
namespace {

// Copies the parameters into an ordered map so a test can look a value up by name. On a repeated
// name, the map's range constructor keeps the first pair.
std::map<std::string, std::string> asMap(const QueryParameters& parameters) {
    return {parameters.begin(), parameters.end()};
}

// With scale 2.0, the 320x50 size doubles to 640x100. That equals the application's min_size_x and
// min_size_y, so size and minimum both read 640 and 100. The application's other entry, section,
// passes through unchanged, spaces included.
TEST(AdRequestParameters, ScalesTheSizeAndLetsTheApplicationsMinimumWin) {
    AdRequest request;
    request.site = 7;
    request.zone = 12;
    request.size = {320, 50};
    request.parameters = Dictionary{{"min_size_x", Value("640")},
                                    {"min_size_y", Value("100")},
                                    {"section", Value("Top Stories")},
                                    {"scale", Value("2.0")}};
    // The agent string and the device id reach the query as ua and udid.
    RequestEnvironment environment{2, "Agent/1.0", "0123abcd"};
    auto parameters = asMap(adRequestParameters(request, environment));

    EXPECT_EQ(parameters["size_x"], "640");
    EXPECT_EQ(parameters["size_y"], "100");
    EXPECT_EQ(parameters["min_size_x"], "640");
    EXPECT_EQ(parameters["min_size_y"], "100");
    EXPECT_EQ(parameters["site"], "7");
    EXPECT_EQ(parameters["zone"], "12");
    EXPECT_EQ(parameters["udid"], "0123abcd");
    EXPECT_EQ(parameters["ua"], "Agent/1.0");
    EXPECT_EQ(parameters["version"], "3.0.2");
    EXPECT_EQ(parameters["count"], "1");
    EXPECT_EQ(parameters["key"], "3");
    EXPECT_EQ(parameters["adlib"], "4.0");
    EXPECT_EQ(parameters["section"], "Top Stories");
    // contains is used here rather than operator[], because operator[] on a missing name inserts
    // an empty string and could not show that the name is absent.
    EXPECT_FALSE(parameters.contains("test"));
    EXPECT_FALSE(parameters.contains("lat"));
}

// Application entries named like the kit's own, here site and udid, are overridden by the
// request's site and the environment's device id.
TEST(AdRequestParameters, TheKitsOwnValuesCannotBeReplacedByTheApplication) {
    AdRequest request;
    request.site = 7;
    request.zone = 12;
    request.parameters = Dictionary{{"site", Value("99")}, {"udid", Value("forged")}};
    auto parameters = asMap(adRequestParameters(request, {1, "", "real"}));
    EXPECT_EQ(parameters["site"], "7");
    EXPECT_EQ(parameters["udid"], "real");
}

// Each value is percent-encoded on its own, so '&' and '=' inside keywords become %26 and %3D and
// cannot start a new parameter. A space becomes %20, '/' becomes %2F, and ü becomes its two UTF-8
// bytes %C3%BC, while the joining '?', '&' and '=' stay literal.
TEST(AdRequestURL, EncodesEveryValueOnItsOwn) {
    QueryParameters parameters{{"keywords", "news&site=1"}, {"section", "Top Stories/ü"}};
    EXPECT_EQ(adRequestURL("http://ads.example/ad", parameters),
              "http://ads.example/ad?keywords=news%26site%3D1&section=Top%20Stories%2F%C3%BC");
}

// One row per answer text. isError chooses whether code or kind is checked; the unchecked field is
// left as {} and ignored.
struct AnswerCase {
    const char* name;
    const char* xml;
    bool isError;
    int code;
    AdCreativeKind kind;
};

class AdAnswerReading : public ::testing::TestWithParam<AnswerCase> {};

// Checks which alternative parseAdAnswer returns, then compares either the error's code or the
// kind that creativeFor chooses for the descriptor.
TEST_P(AdAnswerReading, GivesTheCodeOrTheRendering) {
    const AnswerCase& c = GetParam();
    AdAnswer answer = parseAdAnswer(c.xml);
    if (c.isError) {
        ASSERT_TRUE(std::holds_alternative<AdAnswerError>(answer));
        EXPECT_EQ(std::get<AdAnswerError>(answer).code, c.code);
    } else {
        ASSERT_TRUE(std::holds_alternative<AdDescriptor>(answer));
        EXPECT_EQ(creativeFor(std::get<AdDescriptor>(answer)).kind, c.kind);
    }
}

// An error element in a list wins over a following ad (500). An empty list gives 22, and text that
// is not XML or carries a document type declaration gives 0. Type "textual" counts as text. A
// thirdparty ad is an image with img, text with text, rich media with only url, and an external
// campaign when its content is the campaign marker. The lambda names each case by its name field.
INSTANTIATE_TEST_SUITE_P(
    Answers, AdAnswerReading,
    ::testing::Values(
        AnswerCase{"ServerError404", "<error code=\"404\">none</error>", true, 404, {}},
        AnswerCase{
            "ServerError500InList", "<ads><error code=\"500\">x</error><ad/></ads>", true, 500, {}},
        AnswerCase{"NoAd", "<ads></ads>", true, 22, {}},
        AnswerCase{"NotXml", "this is no XML", true, 0, {}},
        AnswerCase{"DocumentTypeRefused",
                   "<!DOCTYPE ads [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
                   "<ads><ad type=\"text\"><text>&e;</text></ad></ads>",
                   true,
                   0,
                   {}},
        AnswerCase{"Image", "<ad type=\"image\"><img>http://x/i.png</img></ad>", false, 0,
                   AdCreativeKind::Image},
        AnswerCase{"TextByPrefix", "<ad type=\"textual\"><text>t</text></ad>", false, 0,
                   AdCreativeKind::Text},
        AnswerCase{"ThirdPartyWithImage",
                   "<ad type=\"thirdparty\"><url>http://c</url><img>http://i</img></ad>", false, 0,
                   AdCreativeKind::Image},
        AnswerCase{"ThirdPartyWithText",
                   "<ad type=\"thirdparty\"><url>http://c</url><text>t</text></ad>", false, 0,
                   AdCreativeKind::Text},
        AnswerCase{"ThirdPartyUrlOnly", "<ad type=\"thirdparty\"><url>http://c</url></ad>", false,
                   0, AdCreativeKind::RichMedia},
        AnswerCase{
            "ExternalCampaign",
            "<ad type=\"thirdparty\"><content>{client_side_external_campaign}</content></ad>",
            false, 0, AdCreativeKind::ExternalCampaign},
        AnswerCase{"AnyOtherType", "<ad type=\"richmedia\"><content>x</content></ad>", false, 0,
                   AdCreativeKind::RichMedia}),
    [](const auto& param) { return std::string(param.param.name); });

// The CDATA section replaces the plain text before it, so "lost " is dropped. Of two track
// children the later one is returned, and the second ad in the list is ignored.
TEST(AdAnswer, CdataReplacesTextAndTheLastChildOfANameWinsInTheFirstAd) {
    AdAnswer answer = parseAdAnswer(
        "<ads><ad type=\"richmedia\"><content>lost <![CDATA[<b>kept</b>]]></content>"
        "<track>http://a</track><track>http://b</track></ad><ad type=\"text\"/></ads>");
    ASSERT_TRUE(std::holds_alternative<AdDescriptor>(answer));
    const auto& ad = std::get<AdDescriptor>(answer);
    EXPECT_EQ(ad.type, "richmedia");
    EXPECT_EQ(ad.field("content"), "<b>kept</b>");
    EXPECT_EQ(ad.field("track"), "http://b");
}

}  // namespace
}  // namespace velmo::platform::adkit
