// The request parameters every ad request carries, the carrier name and the
// cache-busting fetch (against a server on 127.0.0.1).

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>

#include "ads/AdsFixture.h"
#include "ads/QenvoUtility.h"
#include "support/LocalServer.h"

namespace velmo::testing {
namespace {

using QenvoUtilityTest = AdsTest;

// With no overrides the parameters have exactly three keys, in this order, and the scale is
// written from the headless device's scale.
TEST_F(QenvoUtilityTest, ParametersNameTheAppTheScaleAndACacheBuster) {
    Dictionary parameters = QenvoUtility::adParametersWithOverrides();
    EXPECT_EQ(parameters.keys(), (std::vector<std::string>{"appname", "scale", "cb"}));
    EXPECT_EQ(parameters["appname"].stringValue(), "com.qenvo.velmo");
    EXPECT_EQ(parameters["scale"].stringValue(), "2.0");

    // 200 calls must each give a cache buster within 10 to 2147483647 (the largest 32-bit signed
    // value), and more than 190 distinct values, so a fresh number is drawn on each call.
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::string cb = QenvoUtility::adParametersWithOverrides()["cb"].stringValue();
        long long value = std::stoll(cb);
        EXPECT_GE(value, 10);
        EXPECT_LE(value, 2147483647);
        seen.insert(cb);
    }
    EXPECT_GT(seen.size(), 190u);

    // Overrides replace a default key such as "cb" and add keys of their own such as "section".
    Dictionary overridden = QenvoUtility::adParametersWithOverrides(
        Dictionary{{"cb", Value("7")}, {"section", Value("politics")}});
    EXPECT_EQ(overridden["cb"].stringValue(), "7");
    EXPECT_EQ(overridden["section"].stringValue(), "politics");
}

// The scale is always written with one decimal; a scale of zero is written as "1.0".
TEST_F(QenvoUtilityTest, ScaleHasOneDecimalAndDefaultsToOne) {
    const std::vector<std::pair<double, std::string>> cases = {
        {1.0, "1.0"}, {2.0, "2.0"}, {3.0, "3.0"}, {1.5, "1.5"}, {0.0, "1.0"}};
    for (const auto& [scale, text] : cases) {
        platform().device().scale = scale;
        EXPECT_EQ(QenvoUtility::adParametersWithOverrides()["scale"].stringValue(), text);
    }
}

TEST_F(QenvoUtilityTest, CarrierNameIsNoneWithoutACarrier) {
    // With no carrier the result is empty rather than a blank name.
    EXPECT_FALSE(QenvoUtility::carrierName());
    platform().device().carrierName = "Carrier One";
    EXPECT_EQ(QenvoUtility::carrierName(), "Carrier One");
}

// A local server with two routes: "/ok" records the request headers and answers a body, and
// "/missing" answers 404 with a body the fetch must not return.
class FetchTest : public AdsTest {
  protected:
    FetchTest()
        : server_([this](httplib::Server& server) {
              server.Get("/ok",
                         [this](const httplib::Request& request, httplib::Response& response) {
                             // The handler runs on the server's thread while header() runs on the
                             // test's thread, so both take the same lock.
                             std::lock_guard guard(lock_);
                             headers_ = request.headers;
                             response.set_content("body", "text/plain");
                         });
              server.Get("/missing", [](const httplib::Request&, httplib::Response& response) {
                  response.status = 404;
                  response.set_content("not here", "text/plain");
              });
          }) {}

    std::string header(const std::string& name) {
        std::lock_guard guard(lock_);
        auto found = headers_.find(name);
        // An absent header reads as an empty string.
        return found == headers_.end() ? "" : found->second;
    }

    std::mutex lock_;
    httplib::Headers headers_;
    LocalServer server_;
};

TEST_F(FetchTest, AsksCachesForAFreshAnswerAndSendsTheAgentTwice) {
    std::optional<platform::HttpResponse> response;
    // The error starts out set, so the check below shows that the fetch clears it before it
    // starts.
    std::optional<platform::HttpError> error{platform::HttpError{}};
    auto body = QenvoUtility::fetchDataAtUrl(server_.url("/ok"), 5, "AgentText", &response, &error);
    EXPECT_EQ(body, "body");
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 200);
    EXPECT_FALSE(error);  // cleared first
    EXPECT_EQ(header("Pragma"), "no-cache");
    EXPECT_EQ(header("Cache-Control"), "max-age=0");
    // The agent text is sent twice, under "User-Agent" and again under "User_Agent".
    EXPECT_EQ(header("User-Agent"), "AgentText");
    EXPECT_EQ(header("User_Agent"), "AgentText");
}

TEST_F(FetchTest, AnswersNoBodyForOtherStatusesAndOnlyTheErrorOnFailure) {
    std::optional<platform::HttpResponse> response;
    std::optional<platform::HttpError> error;
    // A 404 returns no body, but the response is still filled in with its status and no error is
    // reported.
    EXPECT_FALSE(
        QenvoUtility::fetchDataAtUrl(server_.url("/missing"), 5, std::nullopt, &response, &error));
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 404);
    EXPECT_FALSE(error);

    // A port that refuses connections: the response from the previous call is cleared and only the
    // error is set, with CannotConnect as its code.
    RefusingPort refusing;
    EXPECT_FALSE(
        QenvoUtility::fetchDataAtUrl(refusing.url("/ok"), 5, std::nullopt, &response, &error));
    EXPECT_FALSE(response);  // cleared first
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, platform::HttpError::CannotConnect);
}

}  // namespace
}  // namespace velmo::testing
