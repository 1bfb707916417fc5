#pragma once

// A hosting screen with its web view on the headless platform, the bridge
// reset around each test, and a few commands to dispatch.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bridge/QXBAsynchronousCommand.h"
#include "bridge/QXBManager.h"
#include "bridge/QXBOrigin.h"
#include "platform/ui/ViewController.h"
#include "support/HeadlessTest.h"

namespace velmo::testing {

// What the bridge evaluates after every bridge URL.
inline const std::string kQueueReady = "Api.queueReady()";

// A screen that hosts one web view and hands every navigation to the
// dispatcher first, as the application's web screens do.
class HostScreen : public ui::ViewController, public platform::WebViewDelegate {
  public:
    static std::shared_ptr<HostScreen> make(platform::HeadlessPlatform& platform,
                                            const QXBOrigin& origin);

    std::string className() const override { return "HostScreen"; }
    std::shared_ptr<platform::WebView> frontWebView() override { return view; }
    bool shouldStartLoad(platform::WebView& webView, const std::string& url,
                         platform::NavigationType type) override;

    std::shared_ptr<platform::HeadlessWebView> view;
    // Navigations the dispatcher left to the screen.
    std::vector<std::string> passedOn;
};

// Answers its arguments as they were parsed (the dictionary, as JSON).
class EchoCommand : public QXBCommand {
  public:
    using QXBCommand::QXBCommand;
    static std::string commandName() { return "Test.echo"; }
    std::string className() const override { return "EchoCommand"; }
    void execute() override;
};

// Answers later, when the test says so; keeps a handle to the newest one.
class LaterCommand : public QXBAsynchronousCommand {
  public:
    using QXBAsynchronousCommand::QXBAsynchronousCommand;
    static std::string commandName() { return "Test.later"; }
    std::string className() const override { return "LaterCommand"; }
    void execute() override;

    static std::weak_ptr<LaterCommand> newest;
};

// Takes its own screen off the navigation stack, as a back button would.
class BackCommand : public QXBCommand {
  public:
    using QXBCommand::QXBCommand;
    static std::string commandName() { return "Test.back"; }
    std::string className() const override { return "BackCommand"; }
    void execute() override;
};

class BridgeTest : public HeadlessTest {
  protected:
    static constexpr const char* kPackageDirectory = "/data/package";
    static constexpr const char* kStoryPage = "file:///data/package/index.html?digest=ab12";

    void SetUp() override;

    // A trusted screen showing a story page of the package.
    std::shared_ptr<HostScreen> storyScreen();
    // The page navigates to the URL; answers whether the web view went there.
    bool navigate(HostScreen& screen, const std::string& url);
    // Scripts the screen's web view evaluated since the last call.
    std::vector<std::string> takeScripts(HostScreen& screen);
    // The same without the queue calls: the answers the page got.
    std::vector<std::string> takeAnswers(HostScreen& screen);
};

}  // namespace velmo::testing
