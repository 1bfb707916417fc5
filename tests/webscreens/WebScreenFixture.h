#pragma once

// Web screens on the headless platform: a window whose root is a navigation
// stack with a plain first screen, the bridge reset around each test with
// one command registered, and helpers to act as the page would.

#include <memory>
#include <string>

#include "bridge/QXBCommand.h"
#include "bridge/WebViewController.h"
#include "platform/headless/HeadlessWebView.h"
#include "platform/ui/NavigationController.h"
#include "support/HeadlessTest.h"

namespace velmo::testing {

// Counts its runs.
class CountingCommand : public QXBCommand {
  public:
    using QXBCommand::QXBCommand;
    static std::string commandName() { return "Test.count"; }
    std::string className() const override { return "CountingCommand"; }
    void execute() override { ++runs; }
    static int runs;
};

class WebScreenTest : public HeadlessTest {
  protected:
    static constexpr const char* kPage = "https://pages.example/story.html";

    void SetUp() override;
    void TearDown() override;

    // Pushes the screen onto the window's stack and lets it appear.
    void push(const std::shared_ptr<ui::ViewController>& screen);
    // Presents the screen modally from the stack's top screen.
    void present(const std::shared_ptr<ui::ViewController>& screen);
    static std::shared_ptr<platform::HeadlessWebView> viewOf(WebViewController& screen);
    // A screen that shows kPage, loaded and finished, whose pages may run
    // bridge commands.
    template <class Screen = WebViewController>
    std::shared_ptr<Screen> loadedScreen(bool allowBrowsing) {
        auto screen = std::make_shared<Screen>();
        screen->allowBrowsing = allowBrowsing;
        prepare(*screen);
        push(screen);
        screen->loadURL(kPage);
        runUntilIdle();
        viewOf(*screen)->finishLoad();
        runUntilIdle();
        return screen;
    }
    void prepare(WebViewController& screen);

    std::shared_ptr<ui::NavigationController> navigation;
};

}  // namespace velmo::testing
