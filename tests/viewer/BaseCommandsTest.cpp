// The application's general page commands as start-up registers them: its
// URL fetch (errors as "Error: ..."), internal links and audio; and the
// application's mail command where the device has no mail account.

#include <gtest/gtest.h>

#include "Classes/VelmoNativeUICommandSendEmail.h"
#include "ViewerFixture.h"
#include "bridge/QXBCommandFactory.h"
#include "bridge/QXBManager.h"
#include "bridge/WebViewController.h"
#include "platform/Log.h"
#include "platform/PercentEncoding.h"
#include "qxkernel/Utility/QXConfigManager.h"
#include "support/LocalServer.h"
#include "viewer/BaseCommandSet.h"
#include "viewer/NavigableWebViewController.h"

namespace velmo::testing {
namespace {

using Answers = std::vector<std::string>;

// Each test starts from story "d1" with the base command set and the mail command registered. The
// page's records are cleared, so a test sees only the scripts its own commands produce.
class BaseCommandsTest : public ViewerTest {
  protected:
    void SetUp() override {
        ViewerTest::SetUp();
        QXBManager::registerCommandSet(BaseCommandSet());
        QXBManager::registerCommand<VelmoNativeUICommandSendEmail>();
        screen = openStory("d1");
        page(*screen)->clearRecords();
    }
    // The screen goes before the platform it observes.
    void TearDown() override {
        screen.reset();
        ViewerTest::TearDown();
    }
    Answers send(const std::string& url, bool waitForAnswer = false) {
        auto view = page(*screen);
        view->navigate(url, platform::NavigationType::Other);
        runUntilIdle();
        if (waitForAnswer)
            runUntil(
                [&] {
                    for (const auto& script : view->scripts())
                        if (script.starts_with("Api.client"))
                            return true;
                    return false;
                },
                10);
        Answers out;
        for (const auto& script : view->scripts())
            if (script.starts_with("Api.client"))
                out.push_back(script);
        view->clearRecords();
        return out;
    }

    // /text answers 200 with the plain text "it's here". /missing answers 404 with an HTML body,
    // which the fetch reports as code 8 with http_code 404.
    LocalServer server{[](httplib::Server& s) {
        s.Get("/text", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("it's here", "text/plain");
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("<html>missing</html>", "text/html");
        });
    }};
    std::shared_ptr<VelmoMarrowcapViewer> screen;
};

TEST_F(BaseCommandsTest, TheApplicationsFetchAnswersEncodedAndFailsWithCodeEight) {
    // The server address is percent-encoded as the url query value of a getURL command.
    auto url = [&](const char* path) {
        return "zz://NativeUICommand.getURL?requestId=1&url=" +
               platform::percentEncodeQueryValue(server.url(path));
    };
    // The answer body is percent-encoded inside the callback: "it's here" comes back as
    // it%27s%20here.
    EXPECT_EQ(send(url("/text"), true), Answers{"Api.clientCallback( '1', 'it%27s%20here' );"});
    EXPECT_EQ(
        send(url("/missing"), true),
        Answers{
            R"(Api.clientErrorCallback( '1', '{"code":8,"message":"Error: HTTP Error","http_code":404}' );)"});
    EXPECT_EQ(
        send("zz://NativeUICommand.getURL?requestId=2"),
        Answers{
            R"(Api.clientErrorCallback( '2', '{"code":7,"message":"Missing url parameter."}' );)"});
    // Once offline, the answer is code 1 even though this request has no url parameter. In this
    // answer the message key comes before the code key.
    platform().setOffline(true);
    EXPECT_EQ(
        send("zz://NativeUICommand.getURL?requestId=3"),
        Answers{
            R"(Api.clientErrorCallback( '3', '{"message":"Network not reachable.","code":1}' );)"});
}

TEST_F(BaseCommandsTest, AudioIsConfirmedAndAnsweredEitherWay) {
    // Without an address nothing happens, and nothing stays waiting.
    auto active = QXBCommandFactory::instance()->activeAsynchronousCommandCount();
    EXPECT_EQ(send("zz://NativeUICommand.playAudio?requestId=1"), Answers{});
    EXPECT_EQ(host().currentAlert(), nullptr);
    EXPECT_EQ(QXBCommandFactory::instance()->activeAsynchronousCommandCount(), active);

    // Both buttons answer the page with a null callback for requestId 2. The callback is recorded
    // after the press, so the following DebugConsoleCommand.log send is what collects it.
    for (const char* button : {"Cancel", "Proceed"}) {
        send("zz://NativeUICommand.playAudio?requestId=2&url=http%3A%2F%2Fexample.com%2Fa.mp3");
        auto alert = host().currentAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title, "");
        EXPECT_TRUE(alert->message.starts_with("You are now leaving the "));
        EXPECT_TRUE(alert->message.ends_with(" app to play audio."));
        ASSERT_TRUE(host().pressAlertButton(button));
        EXPECT_EQ(send("zz://DebugConsoleCommand.log"),
                  Answers{"Api.clientCallback( '2', null );"});
    }
    // Only one address was opened across both passes, so only Proceed opens the audio outside the
    // app.
    EXPECT_EQ(platform().openedExternalURLs(),
              std::vector<std::string>{"http://example.com/a.mp3"});
}

TEST_F(BaseCommandsTest, InternalLinksOpenOverThePageOnlyOnline) {
    // An empty url presents nothing.
    send("zz://NativeUICommand.openInternalLink?url=");
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    send("zz://NativeUICommand.openInternalLink?url=https%3A%2F%2Fexample.com%2Fin");
    auto presented =
        std::dynamic_pointer_cast<NavigableWebViewController>(screen->presentedViewController());
    ASSERT_TRUE(presented);
    // Dismissed so that nothing is presented when the offline check starts.
    presented->dismissViewController(false);
    runUntilIdle();

    platform().setOffline(true);
    send("zz://NativeUICommand.openInternalLink?url=https%3A%2F%2Fexample.com%2Fin");
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    auto alert = host().currentAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Network Unavailable");
}

TEST_F(BaseCommandsTest, TheGalleryIsPushedAsAClosedWebScreenOnlyOnline) {
    // The stack depth is recorded so each step can compare against it.
    auto stack = navigation->viewControllers().size();
    // No gallery address in the configuration: nothing opens.
    send("zz://NativeUICommand.openAppGallery?requestId=1");
    EXPECT_EQ(navigation->viewControllers().size(), stack);

    QXConfigManager::configureWithDictionary(
        Dictionary{
            {"QXGallery", Value(Dictionary{{"GalleryURL", Value("https://example.com/gallery")}})}},
        true);
    // Opening the gallery sends no Api.client answer to the page.
    EXPECT_EQ(send("zz://NativeUICommand.openAppGallery?requestId=2"), Answers{});
    ASSERT_EQ(navigation->viewControllers().size(), stack + 1);
    auto gallery = std::dynamic_pointer_cast<WebViewController>(navigation->topViewController());
    ASSERT_TRUE(gallery);
    EXPECT_EQ(gallery->className(), "WebViewController");
    EXPECT_FALSE(gallery->allowBrowsing);
    EXPECT_FALSE(gallery->showActivityIndicator);
    ASSERT_TRUE(gallery->getEmbeddedWebView());
    EXPECT_EQ(gallery->getEmbeddedWebView()->currentURL(), "https://example.com/gallery");

    // The gallery's own page may run commands; a page it leads to runs none.
    auto view = std::static_pointer_cast<platform::HeadlessWebView>(gallery->getEmbeddedWebView());
    view->finishLoad();
    runUntilIdle();
    // Runs a Gallery.probe command through the gallery's web view with the gallery as owner. It
    // reports whether the log refused the command.
    auto probe = [&] {
        platform::LogCapture log;
        QXBManager::webView(*view, "zz://Gallery.probe?requestId=4",
                            platform::NavigationType::Other, gallery);
        return log.contains("Command Not Allowed: Gallery.probe");
    };
    EXPECT_FALSE(probe());
    view->loadRequest("https://example.com/elsewhere?from=gallery");
    view->finishLoad();
    runUntilIdle();
    EXPECT_TRUE(probe());
    // Popping the gallery returns the stack to its recorded depth before the offline check.
    navigation->popViewController(false);
    runUntilIdle();

    platform().setOffline(true);
    send("zz://NativeUICommand.openAppGallery?requestId=3");
    EXPECT_EQ(navigation->viewControllers().size(), stack);
    auto alert = host().currentAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Network Unavailable");
    EXPECT_EQ(alert->message, "You are currently offline. We are unable to show you this content.");
}

TEST_F(BaseCommandsTest, WithoutAMailAccountTheReaderIsToldAndThePageGetsNoAnswer) {
    // With no mail account on the device, sendEmail shows the alert below and sends no answer to
    // the page.
    platform().device().mailComposer = platform::MailComposer::NotConfigured;
    EXPECT_EQ(send("zz://NativeUICommand.sendEmail?requestId=1&to=a%40x"), Answers{});
    auto alert = host().currentAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message,
              "Unable to send email. Please go to the device's Settings and configure an email "
              "account.");
    EXPECT_EQ(alert->buttons, std::vector<std::string>{"OK"});
}

}  // namespace
}  // namespace velmo::testing
