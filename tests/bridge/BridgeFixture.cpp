/*
 * Builds the bridge test fixtures. HostScreen owns a headless web view, acts as its delegate, and
 * hands each navigation first to QXBManager; URLs it lets through are kept in passedOn. SetUp
 * registers three test commands: EchoCommand answers with its arguments, LaterCommand stays
 * pending and is remembered as the newest instance, and BackCommand answers then pops the
 * navigation controller. storyScreen loads and finishes the story page, then clears its records.
 * Later, takeScripts and takeAnswers see only what the test's own navigations produce, with
 * takeAnswers dropping the queue-ready script.
 */
#include "BridgeFixture.h"

#include "bridge/QXB.h"
#include "bridge/QXBCommandFactory.h"
#include "platform/ui/NavigationController.h"

namespace velmo::testing {

// A weak pointer does not keep a finished command alive. SetUp resets it so one test never sees
// another's command.
std::weak_ptr<LaterCommand> LaterCommand::newest;

std::shared_ptr<HostScreen> HostScreen::make(platform::HeadlessPlatform& platform,
                                             const QXBOrigin& origin) {
    auto screen = std::make_shared<HostScreen>();
    screen->view = std::static_pointer_cast<platform::HeadlessWebView>(platform.makeWebView());
    screen->view->setDelegate(std::static_pointer_cast<platform::WebViewDelegate>(screen));
    QXBManager::setOrigin(*screen->view, origin);
    return screen;
}

bool HostScreen::shouldStartLoad(platform::WebView& webView, const std::string& url,
                                 platform::NavigationType type) {
    auto self = std::static_pointer_cast<ui::ViewController>(shared_from_this());
    // When QXBManager returns false the load stops and the URL is not recorded.
    if (!QXBManager::webView(webView, url, type, self))
        return false;
    passedOn.push_back(url);
    return true;
}

void EchoCommand::execute() {
    successResponse(arguments() ? Value(*arguments()) : Value());
}

void LaterCommand::execute() {
    QXBAsynchronousCommand::execute();
    newest = std::static_pointer_cast<LaterCommand>(shared_from_this());
}

void BackCommand::execute() {
    auto screen = viewController();
    // The pop is deferred through runAfterDispatch, while the success answer below is written at
    // once. A screen without a navigation controller is left alone.
    runAfterDispatch([screen] {
        if (auto nav = screen ? screen->navigationController() : nullptr)
            nav->popViewController(false);
    });
    successResponse(Value("leaving"));
}

void BridgeTest::SetUp() {
    HeadlessTest::SetUp();
    LaterCommand::newest.reset();
    QXBManager::registerCommand<EchoCommand>();
    QXBManager::registerCommand<LaterCommand>();
    QXBManager::registerCommand<BackCommand>();
}

std::shared_ptr<HostScreen> BridgeTest::storyScreen() {
    auto screen = HostScreen::make(platform(), QXBOrigin::packageFiles(kPackageDirectory));
    screen->view->loadRequest(kStoryPage);
    screen->view->finishLoad();
    runUntilIdle();
    screen->view->clearRecords();
    screen->passedOn.clear();
    return screen;
}

bool BridgeTest::navigate(HostScreen& screen, const std::string& url) {
    bool went = screen.view->navigate(url, platform::NavigationType::Other);
    runUntilIdle();
    return went;
}

std::vector<std::string> BridgeTest::takeScripts(HostScreen& screen) {
    auto scripts = screen.view->scripts();
    screen.view->clearRecords();
    return scripts;
}

std::vector<std::string> BridgeTest::takeAnswers(HostScreen& screen) {
    std::vector<std::string> found;
    for (std::string& script : takeScripts(screen))
        if (script != kQueueReady)
            found.push_back(std::move(script));
    return found;
}

}  // namespace velmo::testing
