/*
 * Builds each web-screen test's world on the headless platform and offers the helpers the tests
 * drive it with. SetUp registers the counting bridge command and zeroes its count, then makes a
 * navigation stack with one plain screen the key window's root. push and present each add a screen
 * and then run the loop until idle, so tests see the screen after it has appeared. viewOf reaches
 * the headless web view a screen embeds, and prepare lets pages at kPage run bridge commands.
 */
#include "WebScreenFixture.h"

#include "bridge/QXBManager.h"
#include "viewer/MWHtmlPackage.h"
#include "viewer/MWViewController.h"

namespace velmo::testing {

int CountingCommand::runs = 0;

void WebScreenTest::SetUp() {
    HeadlessTest::SetUp();
    QXBManager::registerCommand<CountingCommand>();
    // runs is static and outlives each test, so it is zeroed here and every test counts from 0.
    CountingCommand::runs = 0;
    navigation = std::make_shared<ui::NavigationController>();
    navigation->pushViewController(std::make_shared<ui::ViewController>(), false);
    platform().window().setRootViewController(navigation);
    platform().window().makeKeyAndVisible();
    runUntilIdle();
}

void WebScreenTest::TearDown() {
    navigation.reset();
    HeadlessTest::TearDown();
}

void WebScreenTest::push(const std::shared_ptr<ui::ViewController>& screen) {
    navigation->pushViewController(screen, false);
    runUntilIdle();
}

void WebScreenTest::present(const std::shared_ptr<ui::ViewController>& screen) {
    navigation->topViewController()->presentViewController(screen, false);
    runUntilIdle();
}

std::shared_ptr<platform::HeadlessWebView> WebScreenTest::viewOf(WebViewController& screen) {
    // Null when the screen has no embedded view yet, or when that view is not the headless kind.
    return std::dynamic_pointer_cast<platform::HeadlessWebView>(screen.getEmbeddedWebView());
}

void WebScreenTest::prepare(WebViewController& screen) {
    // Only kPage is given as a bridge origin, so bridge URLs count as commands only on screens
    // that show it.
    screen.setBridgeOrigin(QXBOrigin::configuredPages({kPage}));
}

}  // namespace velmo::testing
