// Push registration and breaking news through the headless runner and the
// sample backend's push service: the device-token PUT, restarts, a
// registration that waits for the network, pushes while running (queued
// alerts, "Read More") and a push that opens the application.

#include <gtest/gtest.h>
#include <httplib.h>

#include "RunnerHarness.h"
#include "RunnerSession.h"
#include "platform/Json.h"

namespace velmo::testing {
namespace {

// 32 bytes, as the phone platform's tokens.
constexpr const char* kToken = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
// The same token in upper case: the form in which the backend's registration list records it and
// in which the device-token path names it.
constexpr const char* kTokenUpper =
    "0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF";

// Builds a runner "push" command whose aps alert is the given text, adding "active":false when
// active is false; pushCommand("Hi", false) gives
// {"do":"push","payload":{"aps":{"alert":"Hi"}},"active":false}. The text is spliced in without
// escaping, so it must hold no quote or backslash.
std::string pushCommand(const std::string& text, bool active = true) {
    return R"({"do":"push","payload":{"aps":{"alert":")" + text + R"("}})" +
           (active ? "" : R"(,"active":false)") + "}";
}

// Each test gets its own sample backend and temporary data directory, and SetUp stops the test at
// once if the backend is not running.
class BreakingNewsScenarioTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(backend.running()); }

    // The data directory is the same "/app" folder for every session of one test, so a second
    // RunnerSession restarts the reader with the first one's stored state; the restart tests
    // depend on this.
    std::vector<std::string> arguments(bool offline = false) {
        std::vector<std::string> out{
            "--data-dir", data.path() + "/app", "--bundle",     VELMO_BUNDLE_DIR,
            "--backend",  backend.url(),        "--push-token", kToken};
        if (offline)
            out.push_back("--offline");
        return out;
    }
    // Reads the backend's registration list over HTTP; a failed request, a non-200 status, an
    // unparsable body or a missing "registrations" array all give an empty Array, so the size
    // assertions fail instead of crashing.
    Array registrations() {
        httplib::Client client("127.0.0.1", backend.port());
        auto answer = client.Get("/push/registrations.json");
        if (!answer || answer->status != 200)
            return {};
        auto parsed = json::parse(answer->body);
        const Array* list = parsed ? (*parsed)["registrations"].array() : nullptr;
        return list ? *list : Array{};
    }
    // Counts the PUT requests among the given events, that is, the device-token registrations the
    // runner sent while those commands ran.
    static int puts(const std::vector<Dictionary>& events) {
        int count = 0;
        for (const auto& event : events) {
            if (event.get("event").stringOr("") == "request" &&
                event.get("method").stringOr("") == "PUT")
                ++count;
        }
        return count;
    }
    // Matches by substring, so a value such as "date=" finds any load whose URL carries a date
    // parameter.
    static bool hasEvent(const std::vector<Dictionary>& events, const std::string& name,
                         const std::string& field, const std::string& value) {
        for (const auto& event : events) {
            if (event.get("event").stringOr("") == name &&
                event.get(field).stringOr("").find(value) != std::string::npos)
                return true;
        }
        return false;
    }
    // A start up to the main screen with the first-use screens closed.
    void start(RunnerSession& runner) {
        runner.send(R"({"do":"launch"})");
        runner.send(R"({"do":"advance","seconds":5})");
        runner.closeFirstUseScreens();
    }

    SampleBackend backend;
    TempDir data;
};

// The first session lives in its own block, so it has ended before the second start reads the same
// data directory.
TEST_F(BreakingNewsScenarioTest, TheTokenIsRegisteredAtEveryStart) {
    {
        RunnerSession runner(arguments());
        start(runner);
        Array list = registrations();
        ASSERT_EQ(list.size(), 1u) << runner.transcript();
        EXPECT_EQ(list[0]["token"].stringOr(""), kTokenUpper);
        EXPECT_EQ(list[0]["body"].stringOr(""), R"({ "tags":["BreakingNews"] })");
        EXPECT_EQ(list[0]["contentType"].stringOr(""), "application/json");
        // The secret shows nowhere in what the runner writes.
        EXPECT_EQ(runner.transcript().find("velmo-sample-app-secret"), std::string::npos);
    }
    // The next start registers directly, without asking the platform again.
    RunnerSession again(arguments());
    start(again);
    Array list = registrations();
    ASSERT_EQ(list.size(), 1u) << again.transcript();
    // One entry with count 2 shows that the second PUT updated the same token's registration
    // instead of adding another, and a requestedTypes of 0 shows the platform was not asked for a
    // token again.
    EXPECT_EQ(list[0]["count"].intValue(), 2) << again.transcript();
    EXPECT_EQ(again.state().get("push")["requestedTypes"].intValue(), 0) << again.transcript();
}

// The first, online session stores the token; the second starts offline, so its registration is
// held as one waiting request until the network returns.
TEST_F(BreakingNewsScenarioTest, ARegistrationWaitsForTheNetworkAndIsSentOnce) {
    {
        RunnerSession first(arguments());
        start(first);
    }
    RunnerSession runner(arguments(true));
    start(runner);
    EXPECT_EQ(runner.state().get("push")["waitingRequests"].intValue(), 1) << runner.transcript();
    // The events of both commands are merged, so the PUT is counted whether it goes out on the
    // network change or during the five seconds after it, and exactly one is expected.
    auto events = runner.send(R"({"do":"network","online":true})");
    auto more = runner.send(R"({"do":"advance","seconds":5})");
    events.insert(events.end(), more.begin(), more.end());
    EXPECT_EQ(puts(events), 1) << runner.transcript();
    Array list = registrations();
    ASSERT_EQ(list.size(), 1u);
    // A count of 2 is the first session's PUT plus the one that waited.
    EXPECT_EQ(list[0]["count"].intValue(), 2) << runner.transcript();
    EXPECT_EQ(runner.state().get("push")["waitingRequests"].intValue(), 0);
}

// Two active pushes arrive while running: the first shows as the alert, and queuedAlerts counts
// both, including the one on screen.
TEST_F(BreakingNewsScenarioTest, TwoPushesQueueAndReadMoreOpensTheStory) {
    RunnerSession runner(arguments());
    start(runner);
    runner.send(pushCommand("Bridge reopens"));
    runner.send(pushCommand("Storm warning"));
    Dictionary state = runner.state();
    EXPECT_EQ(state.get("alert")["title"].stringOr(""), "BREAKING NEWS") << runner.transcript();
    EXPECT_EQ(state.get("alert")["message"].stringOr(""), "Bridge reopens");
    EXPECT_EQ(state.get("main")["queuedAlerts"].intValue(), 2);

    runner.send(R"({"do":"alert","button":"Dismiss"})");
    state = runner.state();
    // Dismissing the first alert brings up the queued one.
    EXPECT_EQ(state.get("alert")["message"].stringOr(""), "Storm warning") << runner.transcript();

    // The story opens a simulated second after "Read More", so events from both commands are
    // searched; the load URL carries the alert text escaped ("Storm warning" as "Storm%20warning")
    // and a date.
    auto events = runner.send(R"({"do":"alert","button":"Read More"})");
    auto more = runner.send(R"({"do":"advance","seconds":1})");
    events.insert(events.end(), more.begin(), more.end());
    EXPECT_TRUE(hasEvent(events, "pushed", "screen", "VelmoBreakingNewsMarrowcapViewer"))
        << runner.transcript();
    EXPECT_TRUE(hasEvent(events, "load", "url", "title=Storm%20warning")) << runner.transcript();
    EXPECT_TRUE(hasEvent(events, "load", "url", "date=")) << runner.transcript();
    EXPECT_EQ(runner.state().get("main")["queuedAlerts"].intValue(), 0);
}

// An inactive push opens its story directly: no alert is left on screen, and the badge is 0.
TEST_F(BreakingNewsScenarioTest, APushThatOpensTheApplicationOpensItsStory) {
    RunnerSession runner(arguments());
    start(runner);
    auto events = runner.send(pushCommand("Election results", false));
    EXPECT_TRUE(hasEvent(events, "pushed", "screen", "VelmoBreakingNewsMarrowcapViewer"))
        << runner.transcript();
    Dictionary state = runner.state();
    EXPECT_TRUE(state.get("alert").isNull()) << runner.transcript();
    EXPECT_EQ(state.get("push")["badge"].intValue(), 0);
}

// An alert given as a dictionary or as a number is not text: neither the active nor the inactive
// push opens a viewer or shows an alert, and the reader logs the refusal.
TEST_F(BreakingNewsScenarioTest, APushWithoutAlertTextOpensNothing) {
    RunnerSession runner(arguments());
    start(runner);
    auto events = runner.send(R"({"do":"push","payload":{"aps":{"alert":{"body":"x"}}}})");
    auto inactive = runner.send(R"({"do":"push","payload":{"aps":{"alert":7}},"active":false})");
    events.insert(events.end(), inactive.begin(), inactive.end());
    EXPECT_FALSE(hasEvent(events, "pushed", "screen", "VelmoBreakingNewsMarrowcapViewer"));
    EXPECT_FALSE(hasEvent(events, "alert", "title", "BREAKING NEWS"));
    EXPECT_TRUE(hasEvent(events, "log", "line", "is not a text")) << runner.transcript();
}

// The backend's side: the device-token API checks the credentials and the
// body, and a push sent through it reaches a listening channel.
TEST_F(BreakingNewsScenarioTest, TheDeviceTokenApiChecksCredentialsAndBody) {
    // The device-token API rejects a request with no credentials or with a wrong secret (401) and
    // a body that is not JSON (400). The first valid PUT creates the registration (201) and the
    // identical second one updates it (200).
    httplib::Client client("127.0.0.1", backend.port());
    const std::string path = std::string("/push/api/device_tokens/") + kTokenUpper + "/";
    auto anonymous = client.Put(path.c_str(), "{}", "application/json");
    ASSERT_TRUE(anonymous);
    EXPECT_EQ(anonymous->status, 401);

    client.set_basic_auth("velmo-sample-app-key", "wrong");
    auto wrong = client.Put(path.c_str(), "{}", "application/json");
    EXPECT_EQ(wrong->status, 401);

    client.set_basic_auth("velmo-sample-app-key", "velmo-sample-app-secret");
    EXPECT_EQ(client.Put(path.c_str(), "not json", "application/json")->status, 400);
    EXPECT_EQ(client.Put(path.c_str(), R"({ "tags":[] })", "application/json")->status, 201);
    EXPECT_EQ(client.Put(path.c_str(), R"({ "tags":[] })", "application/json")->status, 200);

    auto sent = client.Post("/push/send?alert=Hello", "", "text/plain");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->status, 200);
    // The channel is asked for with the lower-case token, although the PUT path used the
    // upper-case one.
    auto channel = client.Get((std::string("/push/channel?token=") + kToken + "&after=0").c_str());
    ASSERT_TRUE(channel);
    auto parsed = json::parse(channel->body);
    ASSERT_TRUE(parsed);
    const Array* pushes = (*parsed)["pushes"].array();
    ASSERT_TRUE(pushes && pushes->size() == 1) << channel->body;
    EXPECT_EQ((*pushes)[0]["payload"]["aps"]["alert"].stringOr(""), "Hello");
    // Nothing newer: the channel waits, then answers an empty list.
    auto none = client.Get((std::string("/push/channel?token=") + kToken +
                            "&after=" + std::to_string((*pushes)[0]["id"].intValue()) + "&wait=0")
                               .c_str());
    EXPECT_EQ(none->body, R"({"pushes":[]})");
}

}  // namespace
}  // namespace velmo::testing
