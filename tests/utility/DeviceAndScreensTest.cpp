/*
 * Tests, under the headless platform fixture, that QXUtility's device and screen helpers take
 * their answers from the fixture's platform state. That state covers the device kind and
 * orientation, the model string used for phone calls, the front-most presented view controller, a
 * web view's scrolling, and the User-Agent header on built requests. Each test changes the
 * platform state and then asks QXUtility again, so the helpers must read the platform at each call
 * instead of keeping an earlier answer.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "platform/ui/ViewController.h"
#include "qxkernel/Utility/QXUtility.h"
#include "support/HeadlessTest.h"
#include "support/LocalServer.h"

namespace velmo {
namespace {

using platform::Orientation;
using testing::HeadlessTest;

// The first expectation runs before the device is replaced by a tablet, so it fixes what the
// fixture's default device answers.
TEST_F(HeadlessTest, DeviceQuestionsFollowThePlatformDevice) {
    EXPECT_FALSE(QXUtility::oniPad());
    platform().device() = platform::Device::tablet();
    EXPECT_TRUE(QXUtility::oniPad());

    // Only the two landscape orientations count as landscape; both portrait ones, upside down
    // included, answer false.
    const std::pair<Orientation, bool> orientations[] = {
        {Orientation::Portrait, false},
        {Orientation::PortraitUpsideDown, false},
        {Orientation::LandscapeLeft, true},
        {Orientation::LandscapeRight, true},
    };
    for (const auto& [orientation, landscape] : orientations) {
        platform().device().orientation = orientation;
        EXPECT_EQ(QXUtility::orientationIsLandscape(), landscape);
    }
}

TEST_F(HeadlessTest, OnlyARealPhoneCanMakeACall) {
    // The expected answers show that the phone check ignores case ("IPHONE" passes), and that any
    // model mentioning a simulator fails, even one that also names a phone; an empty model fails
    // too.
    const std::pair<const char*, bool> models[] = {
        {"iPhone", true},          {"IPHONE", true},     {"iPhone Simulator", false},
        {"iPad Simulator", false}, {"SIMULATOR", false}, {"iPad", false},
        {"iPod touch", false},     {"", false},
    };
    for (const auto& [model, canCall] : models) {
        platform().device().model = model;
        EXPECT_EQ(QXUtility::deviceCanMakePhoneCall(), canCall) << model;
    }
}

// A view controller whose className is the name it was given, so the screens in the presentation
// chain can be told apart.
class Screen : public ui::ViewController {
  public:
    explicit Screen(std::string name) : name_(std::move(name)) {}
    std::string className() const override { return name_; }

  private:
    std::string name_;
};

TEST_F(HeadlessTest, DefaultViewControllerIsTheFrontMostPresentedScreen) {
    // Before any root view controller is on the window, the lookup answers null.
    EXPECT_EQ(QXUtility::findDefaultViewController(), nullptr);

    auto root = std::make_shared<Screen>("Root");
    platform().window().setRootViewController(root);
    platform().window().makeKeyAndVisible();
    EXPECT_EQ(QXUtility::findDefaultViewController(), root);

    auto modal = std::make_shared<Screen>("Modal");
    auto overModal = std::make_shared<Screen>("OverModal");
    root->presentViewController(modal, false);
    modal->presentViewController(overModal, false);
    // Presentations finish only when the loop runs, so runUntilIdle is needed before the lookup
    // can see the top of the chain root, modal, overModal.
    runUntilIdle();
    EXPECT_EQ(QXUtility::findDefaultViewController(), overModal);

    // Dismissing the top screen makes modal the front-most again, and again only after the loop
    // has run.
    overModal->dismissViewController(false);
    runUntilIdle();
    EXPECT_EQ(QXUtility::findDefaultViewController(), modal);
}

TEST_F(HeadlessTest, DisablingScrollingReachesTheWebView) {
    auto webView = platform().makeWebView();
    QXUtility::disableScrollingOnWebView(*webView);
    EXPECT_FALSE(platform().lastWebView()->isScrollEnabled());
}

TEST_F(HeadlessTest, RequestWithUserAgentSendsTheHeader) {
    std::mutex mutex;
    std::vector<std::string> agents;
    // The handler runs on the server's thread, so the list of seen agents is guarded by the mutex
    // and is read under it at the end.
    testing::LocalServer server([&](httplib::Server& s) {
        s.Get("/feed", [&](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex);
            agents.push_back(request.get_header_value("User-Agent"));
            response.set_content("ok", "text/plain");
        });
    });

    auto withAgent = QXUtility::requestWithUserAgent("Velmo/3.1 (test)", server.url("/feed"));
    auto result = platform().http().send(withAgent);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.response->status, 200);

    // With an empty agent, the test requires only that the header sent differs from the first one,
    // not that it is absent.
    auto withoutAgent = QXUtility::requestWithUserAgent("", server.url("/feed"));
    ASSERT_TRUE(platform().http().send(withoutAgent).ok());

    // Both sends have returned by now; the lock is taken so that reading agents cannot overlap a
    // write from the server thread.
    std::lock_guard lock(mutex);
    ASSERT_EQ(agents.size(), 2u);
    EXPECT_EQ(agents[0], "Velmo/3.1 (test)");
    EXPECT_NE(agents[1], "Velmo/3.1 (test)");
}

}  // namespace
}  // namespace velmo
