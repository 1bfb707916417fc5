// A page's presenter in the window: turning the device reaches it through
// the screens shown, and a page taken off its stack drops it.

#include <gtest/gtest.h>

#include "ads/AdEnabledWebViewController.h"
#include "ads/AdPresenter.h"
#include "ads/AdsFixture.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Rotation.h"

namespace velmo::testing {
namespace {

using platform::HeadlessAdAnswer;
using platform::Orientation;

// Places the page on a navigation stack above a plain screen, in a visible key window on a tablet,
// so rotations and pops reach the page through the screens as they do in the app.
class PageAdLifecycleTest : public AdsTest {
  protected:
    void adjustOptions(platform::HeadlessOptions& options) override {
        options.device = platform::Device::tablet();
    }
    void SetUp() override {
        AdsTest::SetUp();
        configureAdvertising(Dictionary{{"article_standard", zone(13)}});
        navigation = std::make_shared<ui::NavigationController>();
        page = std::make_shared<AdEnabledWebViewController>();
        // Because this plain screen sits under the page, popping the page later still leaves the
        // stack a root.
        navigation->pushViewController(std::make_shared<ui::ViewController>(), false);
        platform().window().setRootViewController(navigation);
        platform().window().makeKeyAndVisible();
        navigation->pushViewController(page, false);
        // Lets the pushes and the window setup settle before a test starts.
        runUntilIdle();
    }
    void TearDown() override {
        // The window lets go of the stack before the fixture drops its own pointers to the page
        // and the stack.
        platform().window().setRootViewController(nullptr);
        page.reset();
        navigation.reset();
        AdsTest::TearDown();
    }

    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<AdEnabledWebViewController> page;
};

TEST_F(PageAdLifecycleTest, TurningTheWindowAsksForTheBannerOfTheNewOrientation) {
    adServer().setAnswer(HeadlessAdAnswer::received());
    page->handleAds("politics");
    advance(0.5);
    auto portrait = page->adPresenter()->currentAd();
    ASSERT_TRUE(portrait);
    // The backends draw the ads the page's area holds.
    ASSERT_EQ(page->pageView(), page->view());
    // The portrait banner hangs somewhere under the page's view, which is also its page view.
    EXPECT_TRUE(portrait->view()->isDescendantOf(*page->pageView()));

    // Turning to the orientation the device has changes nothing.
    std::size_t before = adServer().requestLog().size();
    // The device already stands in portrait, so this turn neither removes the banner nor sends a
    // request, even after two seconds.
    ui::rotateWindow(platform().window(), Orientation::Portrait);
    advance(2);
    EXPECT_EQ(page->adPresenter()->currentAd(), portrait);
    EXPECT_EQ(adServer().requestLog().size(), before);

    // A turn lasting 0.3 seconds; it updates the device orientation, the banner goes within half a
    // second, and one more second later a single request asks for the landscape size of 724 by 90.
    ui::rotateWindow(platform().window(), Orientation::LandscapeLeft, 0.3);
    EXPECT_EQ(platform().device().orientation, Orientation::LandscapeLeft);
    advance(0.5);
    EXPECT_FALSE(portrait->view()->superview());
    advance(1);
    ASSERT_EQ(adServer().requestLog().size(), before + 1);
    EXPECT_EQ(adServer().requestLog().back().size, (AdSize{724, 90}));
}

TEST_F(PageAdLifecycleTest, APageTakenOffItsStackDropsItsPresenter) {
    // No answer is ever given, so the request stays in flight for the rest of the test.
    adServer().setAnswer(HeadlessAdAnswer::none());
    page->handleAds("politics");
    auto presenter = page->adPresenter();
    ASSERT_TRUE(presenter);
    auto asking = presenter->nextAd();
    ASSERT_TRUE(asking);
    ASSERT_TRUE(asking->kit().isRequesting());

    // Covered by another screen, the page keeps its ads.
    auto cover = std::make_shared<ui::ViewController>();
    // The page is still on the stack under the cover, so pushing the cover and popping it back
    // both leave the same presenter.
    navigation->pushViewController(cover, false);
    runUntilIdle();
    EXPECT_EQ(page->adPresenter(), presenter);
    navigation->popViewController(false);
    runUntilIdle();
    EXPECT_EQ(page->adPresenter(), presenter);

    // This pop removes the page itself: its presenter is dropped, the request in flight stops and
    // the ad's delegate no longer points anywhere.
    navigation->popViewController(false);
    runUntilIdle();
    EXPECT_FALSE(page->adPresenter());
    EXPECT_FALSE(asking->kit().isRequesting());
    EXPECT_TRUE(asking->delegate.expired());
}

}  // namespace
}  // namespace velmo::testing
