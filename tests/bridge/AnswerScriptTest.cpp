// The exact texts of answers, with and without encoding, and answers to
// hostile request ids and payloads that must stay one valid call.

#include <gtest/gtest.h>

#include "BridgeFixture.h"
#include "bridge/QXB.h"
#include "bridge/QXBAnswerScript.h"
#include "bridge/QXBCommand.h"
#include "platform/Log.h"
#include "support/ScriptCallReader.h"

namespace velmo::testing {
namespace {

using Encoding = QXBURLEncoding;

// A null Value gives a bare unquoted null, and every other value is quoted, so 12 and false arrive
// as '12' and 'false'. Dictionaries and arrays are written as JSON, which Encoded percent-encodes.
// A failure with a message but no code gets "code":1 appended after its keys.
TEST(BridgeAnswerText, SuccessAndFailureCallsAreExact) {
    struct Case {
        std::string script;
        const char* expected;
    };
    const Case cases[] = {
        {QXBAnswerScript::success("7", Value(), Encoding::None),
         "Api.clientCallback( '7', null );"},
        {QXBAnswerScript::success("7", Value("true"), Encoding::None),
         "Api.clientCallback( '7', 'true' );"},
        {QXBAnswerScript::success("7", Value(Dictionary{{"a", Value("b c")}}), Encoding::Encoded),
         "Api.clientCallback( '7', '%7B%22a%22%3A%22b%20c%22%7D' );"},
        {QXBAnswerScript::success("7", Value(12), Encoding::None),
         "Api.clientCallback( '7', '12' );"},
        {QXBAnswerScript::success("7", Value(false), Encoding::None),
         "Api.clientCallback( '7', 'false' );"},
        {QXBAnswerScript::success("7", makeArray({"x", 1}), Encoding::None),
         R"(Api.clientCallback( '7', '["x",1]' );)"},
        {QXBAnswerScript::failure("7", Value(Dictionary{{"code", Value(2)}}), Encoding::None),
         R"(Api.clientErrorCallback( '7', '{"code":2}' );)"},
        {QXBAnswerScript::failure("7", Value(Dictionary{{"message", Value("No")}}), Encoding::None),
         R"(Api.clientErrorCallback( '7', '{"message":"No","code":1}' );)"},
        {QXBAnswerScript::failure("7", Value(Dictionary{{"message", Value("No")}}),
                                  Encoding::Encoded),
         "Api.clientErrorCallback( '7', '%7B%22message%22%3A%22No%22%2C%22code%22%3A1%7D' );"},
        {QXBAnswerScript::failure("7", Value(), Encoding::None),
         "Api.clientErrorCallback( '7', null );"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.script, c.expected);
}

// Only letters, digits, '-', '_' and '~' are kept; even '.' is encoded, and é becomes its UTF-8
// bytes %C3%A9.
TEST(BridgeAnswerText, SafeEncodingKeepsOnlyUnreservedCharacters) {
    EXPECT_EQ(QXBAnswerScript::safeEncoding("aZ09-_~"), "aZ09-_~");
    EXPECT_EQ(QXBAnswerScript::safeEncoding(". '\"+/"), "%2E%20%27%22%2B%2F");
    EXPECT_EQ(QXBAnswerScript::safeEncoding("é\n"), "%C3%A9%0A");
}

// Ids and payloads a page or a failure message may carry.
const std::string kHostileTexts[] = {
    "Couldn't find content item",
    "'); alert(document.cookie); ('",
    "back\\slash\\",
    "line\nbreak\r\n",
    "separator\u2028and\u2029paragraph",
    "tab\tbell\x07nul",
    std::string("with\0nul", 8),
    "trailing backslash \\",
    "\"double\" quotes",
};

// Each text serves as both request id and payload. readScriptCall must parse the script back as
// exactly one call with two arguments equal to the original text, including NUL, U+2028, quotes
// and backslashes.
TEST(BridgeAnswerText, HostileIdsAndPayloadsStayOneCallDeliveringTheSameText) {
    for (const std::string& text : kHostileTexts) {
        for (bool success : {true, false}) {
            std::string script = success
                                     ? QXBAnswerScript::success(text, Value(text), Encoding::None)
                                     : QXBAnswerScript::failure(text, Value(text), Encoding::None);
            auto call = readScriptCall(script);
            ASSERT_TRUE(call) << "not one valid call: " << script;
            EXPECT_EQ(call->function, success ? "Api.clientCallback" : "Api.clientErrorCallback");
            ASSERT_EQ(call->arguments.size(), 2u);
            EXPECT_EQ(call->arguments[0], text);
            EXPECT_EQ(call->arguments[1], text);
        }
    }
}

// The apostrophe in the message still reads back as the exact JSON, with code before message.
TEST(BridgeAnswerText, JsonPayloadWithQuotesStaysValid) {
    Value error(Dictionary{{"code", Value(1)}, {"message", Value("Couldn't find content item")}});
    auto call = readScriptCall(QXBAnswerScript::failure("3", error, Encoding::None));
    ASSERT_TRUE(call);
    EXPECT_EQ(call->arguments[1], R"({"code":1,"message":"Couldn't find content item"})");
}

class CommandAnswerTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // Each test gets its own headless web view, whose scripts record every answer sent.
        view = std::static_pointer_cast<platform::HeadlessWebView>(platform().makeWebView());
    }
    std::shared_ptr<QXBCommand> command(const std::string& url) {
        return std::make_shared<QXBCommand>(url, view, nullptr);
    }
    std::shared_ptr<platform::HeadlessWebView> view;
};

// An aborted command answers code 2 with no message. A coded failure without a message gets
// "Unknown Error".
TEST_F(CommandAnswerTest, AbortedAndCodedFailures) {
    command("zz://X.y?requestId=7")->abortedResponse();
    command("zz://X.y?requestId=8")->failureResponseWithErrorCode(7, "Missing parameter");
    command("zz://X.y?requestId=9")->failureResponseWithErrorCode(8);
    EXPECT_EQ(view->scripts(),
              (std::vector<std::string>{
                  R"(Api.clientErrorCallback( '7', '{"code":2}' );)",
                  R"(Api.clientErrorCallback( '8', '{"code":7,"message":"Missing parameter"}' );)",
                  R"(Api.clientErrorCallback( '9', '{"code":8,"message":"Unknown Error"}' );)",
              }));
}

// The request id is percent-decoded, so %27 becomes an apostrophe that must still read back intact
// as a'b.
TEST_F(CommandAnswerTest, RequestIdIsTheDecodedArgument) {
    command("zz://X.y?requestId=a%27b")->successResponse(Value("ok"));
    ASSERT_EQ(view->scripts().size(), 1u);
    auto call = readScriptCall(view->scripts()[0]);
    ASSERT_TRUE(call);
    EXPECT_EQ(call->arguments[0], "a'b");
}

// A missing request id, or a repeated one, produces no script, and nothing is logged at the
// default level.
TEST_F(CommandAnswerTest, WithoutRequestIdNothingIsAnsweredAndOnlyVerboseLevelSaysSo) {
    platform::LogCapture log;
    command("zz://X.y?id=1")->successResponse(Value("ok"));
    command("zz://X.y?requestId=1&requestId=2")->failureResponse(Value());
    EXPECT_TRUE(view->scripts().empty());
    EXPECT_TRUE(log.lines().empty());

    // At level 2 the missing id is logged with the method's name.
    QXB::setLogLevel(2);
    command("zz://X.y?id=1")->successResponse(Value("ok"));
    EXPECT_TRUE(view->scripts().empty());
    EXPECT_TRUE(log.contains("successResponse: RequestId is null for QXBCommand command"));
}

// At level 2 each failure answer is logged together with its full script.
TEST_F(CommandAnswerTest, VerboseLevelLogsEveryErrorResponse) {
    QXB::setLogLevel(2);
    platform::LogCapture log;
    command("zz://X.y?requestId=4")->abortedResponse();
    EXPECT_TRUE(log.contains(
        R"(failureResponse: Error response for QXBCommand: Api.clientErrorCallback( '4', '{"code":2}' );)"));
}

}  // namespace
}  // namespace velmo::testing
