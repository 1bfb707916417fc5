// The ad rotator of article pages, on the virtual clock: request spacing,
// zone order and limits, "no ad" answers, rotation, the content view's room
// and teardown.

#include <gtest/gtest.h>

#include "ads/AdEnabledWebViewController.h"
#include "ads/AdPresenter.h"
#include "ads/AdsFixture.h"

namespace velmo::testing {
namespace {

using platform::HeadlessAdAnswer;
using platform::HeadlessAdViewKit;

constexpr int kPremium = 11;
constexpr int kSidecar = 12;
constexpr int kStandard = 13;

HeadlessAdViewKit& headlessKit(QenvoAdView& ad) {
    return dynamic_cast<HeadlessAdViewKit&>(ad.kit());
}

// An article page on a tablet, with the zones configured as each test says.
class TabletAdPresenterTest : public AdsTest {
  protected:
    void adjustOptions(platform::HeadlessOptions& options) override {
        options.device = platform::Device::tablet();
    }
    void configureZones(bool premium, bool sidecar, bool standard) {
        Dictionary section;
        if (premium)
            section.set("article_premium", zone(kPremium));
        if (sidecar)
            section.set("sidecar", zone(kSidecar));
        if (standard)
            section.set("article_standard", zone(kStandard));
        configureAdvertising(section);
    }
    // The page reports an update: the viewer asks for an ad for its section.
    void pageUpdated() { page->handleAds("politics"); }
    int count(const std::string& zone) {
        return AdCounter::instance().adCountForZone(zone, "politics");
    }
    std::shared_ptr<QenvoAdView> current() { return page->adPresenter()->currentAd(); }

    void SetUp() override {
        AdsTest::SetUp();
        page = std::make_shared<AdEnabledWebViewController>();
    }
    void TearDown() override {
        page.reset();
        AdsTest::TearDown();
    }

    std::shared_ptr<AdEnabledWebViewController> page;
};

TEST_F(TabletAdPresenterTest, RequestsAreTwoSecondsApartUnlessAZoneFailed) {
    configureZones(true, true, true);
    adServer().setAnswer(HeadlessAdAnswer::none());
    pageUpdated();
    advance(1);
    pageUpdated();  // outstanding, and too soon anyway
    EXPECT_EQ(requestedZones(), std::vector<std::int64_t>{kPremium});

    // The premium zone fails: the next zone is asked at once.
    adServer().lastKit()->answer(HeadlessAdAnswer::failed(0));
    runUntilIdle();
    EXPECT_EQ(requestedZones(), (std::vector<std::int64_t>{kPremium, kSidecar}));

    adServer().lastKit()->answer(HeadlessAdAnswer::received());
    advance(0.5);
    ASSERT_TRUE(current());
    // A failure of the kit's own (code 0) counts against nobody.
    EXPECT_EQ(count("article_premium"), 0);
    EXPECT_EQ(count("sidecar"), 1);

    // Once the interval has passed, an expanded rich-media ad still holds
    // requests back.
    advance(2);
    headlessKit(*current()).setExpandedOrResized(true);
    pageUpdated();
    EXPECT_EQ(adServer().requestLog().size(), 2u);
    headlessKit(*current()).setExpandedOrResized(false);
    advance(2);
    pageUpdated();
    EXPECT_EQ(adServer().requestLog().size(), 3u);
}

TEST_F(TabletAdPresenterTest, ThePremiumAdShowsOncePerSection) {
    configureZones(true, true, true);
    adServer().setAnswer(HeadlessAdAnswer::received());

    pageUpdated();
    advance(0.5);
    ASSERT_TRUE(current());
    EXPECT_EQ(current()->zone, kPremium);
    // Bottom right of the page, at the zone's size.
    EXPECT_EQ(current()->view()->frame(), (ui::Rect{768 - 300, 1024 - 250, 300, 250}));
    EXPECT_EQ(current()->view()->superview(), page->view());
    EXPECT_EQ(current()->kit().expandedContainerAutoresizingMask(), 10u);

    auto premium = current();
    advance(2);
    pageUpdated();
    advance(0.5);
    EXPECT_EQ(current()->zone, kSidecar);
    // The sidecar faded in over the premium ad, which now fades out and
    // leaves the page.
    EXPECT_TRUE(premium->view()->superview());
    EXPECT_EQ(premium->view()->alpha(), 0);
    advance(0.5);
    EXPECT_FALSE(premium->view()->superview());
    EXPECT_EQ(requestedZones(), (std::vector<std::int64_t>{kPremium, kSidecar}));

    // Another page of the same section: still no second premium ad.
    page = std::make_shared<AdEnabledWebViewController>();
    pageUpdated();
    advance(0.5);
    EXPECT_EQ(current()->zone, kSidecar);
    EXPECT_EQ(count("article_premium"), 1);
    EXPECT_EQ(count("sidecar"), 2);
    // Another section starts with its own premium ad.
    advance(2);
    page->handleAds("sports");
    advance(0.5);
    EXPECT_EQ(current()->zone, kPremium);
}

TEST_F(TabletAdPresenterTest, NoAdAnswersMoveOnAndCountOnlyAgainstTheAdOnScreen) {
    configureZones(true, true, false);
    adServer().setAnswer(HeadlessAdAnswer::none());

    pageUpdated();
    adServer().lastKit()->answer(HeadlessAdAnswer::failed(22));
    runUntilIdle();
    // Nothing on screen: every count is as it was, and the sidecar is asked.
    EXPECT_EQ(count("article_premium"), 0);
    EXPECT_EQ(count("sidecar"), 0);
    EXPECT_EQ(requestedZones(), (std::vector<std::int64_t>{kPremium, kSidecar}));
    adServer().lastKit()->answer(HeadlessAdAnswer::received());
    advance(0.5);
    ASSERT_TRUE(current());
    EXPECT_EQ(count("sidecar"), 1);

    // With the sidecar on screen, the server's "no ad" for the premium zone
    // counts against the sidecar.
    advance(2);
    pageUpdated();
    ASSERT_EQ(requestedZones().back(), kPremium);
    adServer().lastKit()->answer(HeadlessAdAnswer::failed(404));
    runUntilIdle();
    EXPECT_EQ(count("article_premium"), 0);
    EXPECT_EQ(count("sidecar"), 2);
    EXPECT_EQ(requestedZones().back(), kSidecar);
}

TEST_F(TabletAdPresenterTest, RotatingCancelsAReceivedAdAndAsksAgainAfterASecond) {
    configureZones(false, false, true);
    adServer().setAnswer(HeadlessAdAnswer::received());
    auto content = page->webView();

    pageUpdated();
    advance(0.5);
    ASSERT_TRUE(current());
    EXPECT_EQ(current()->view()->frame(), (ui::Rect{0, 1024 - 60, 468, 60}));
    EXPECT_EQ(content->frame().height, 1024 - 60);

    // The next ad arrives and is fading in when the device turns.
    advance(2);
    pageUpdated();
    runUntilIdle();
    auto waiting = page->adPresenter()->nextAd();
    ASSERT_TRUE(waiting);
    EXPECT_EQ(count("article_standard"), 2);

    page->willRotate(platform::Orientation::LandscapeLeft, 0.3);
    platform().device().orientation = platform::Orientation::LandscapeLeft;
    page->didRotate(platform::Orientation::Portrait);
    EXPECT_FALSE(waiting->view()->superview());
    EXPECT_EQ(count("article_standard"), 1);
    advance(0.5);
    EXPECT_FALSE(current());  // the banner of the old orientation went
    EXPECT_EQ(content->frame().height, 1024);

    std::size_t before = adServer().requestLog().size();
    advance(0.4);
    EXPECT_EQ(adServer().requestLog().size(), before);
    advance(0.6);
    ASSERT_EQ(adServer().requestLog().size(), before + 1);
    EXPECT_EQ(adServer().requestLog().back().size, (AdSize{724, 90}));
    advance(0.5);
    ASSERT_TRUE(current());
    EXPECT_EQ(content->frame().height, 1024 - 90);
}

TEST_F(TabletAdPresenterTest, RotatingBeforeTheAnswerGivesBackNoCount) {
    configureZones(false, false, true);
    adServer().setAnswer(HeadlessAdAnswer::received());
    pageUpdated();
    advance(0.5);
    ASSERT_EQ(count("article_standard"), 1);

    adServer().setAnswer(HeadlessAdAnswer::none());
    advance(2);
    pageUpdated();
    auto asking = page->adPresenter()->nextAd();
    ASSERT_TRUE(asking);
    page->willRotate(platform::Orientation::LandscapeLeft, 0.3);
    page->didRotate(platform::Orientation::Portrait);
    // The ad in flight was never counted, so nothing is given back, and its
    // request is gone.
    EXPECT_EQ(count("article_standard"), 1);
    EXPECT_FALSE(asking->kit().isRequesting());
    EXPECT_TRUE(asking->delegate.expired());
}

// Two zones share one content view, with ads of different heights.
class SharedContentViewTest : public AdsTest {
  protected:
    void SetUp() override {
        AdsTest::SetUp();
        configureAdvertising(Dictionary{{"zone_a", zone(21)}, {"zone_b", zone(22)}});
        page->addSubview(content);
        presenter->section = "politics";
        presenter->addZone(std::make_shared<AdZone>("zone_a", 1, page, content, 8, AdSize{320, 50},
                                                    AdSize{320, 50}));
        presenter->addZone(std::make_shared<AdZone>("zone_b", 0, page, content, 8, AdSize{320, 60},
                                                    AdSize{320, 60}));
    }

    std::shared_ptr<ui::View> page = std::make_shared<ui::View>(ui::Rect{0, 0, 320, 568});
    std::shared_ptr<ui::View> content = std::make_shared<ui::View>(ui::Rect{0, 0, 320, 568});
    std::shared_ptr<AdPresenter> presenter = AdPresenter::create();
};

TEST_F(SharedContentViewTest, TheContentViewGivesUpRoomOnceAndGetsItAllBack) {
    adServer().setAnswer(HeadlessAdAnswer::received());
    presenter->requestAd();
    advance(0.5);
    ASSERT_EQ(presenter->currentAd()->zone, 21);
    EXPECT_EQ(presenter->currentAd()->view()->frame(), (ui::Rect{0, 568 - 50, 320, 50}));
    EXPECT_EQ(content->frame().height, 518);

    // Zone A has reached its limit: zone B's ad replaces it on the same view.
    advance(2);
    presenter->requestAd();
    advance(0.5);
    ASSERT_EQ(presenter->currentAd()->zone, 22);
    EXPECT_EQ(content->frame().height, 518);
    EXPECT_TRUE(presenter->isContentViewReduced(*content));

    // B has no more ads and nothing else qualifies: the ad goes and the
    // view gets exactly its height back.
    advance(2);
    adServer().setAnswer(HeadlessAdAnswer::failed(404));
    presenter->requestAd();
    advance(0.5);
    EXPECT_FALSE(presenter->currentAd());
    EXPECT_EQ(content->frame().height, 568);
    EXPECT_FALSE(presenter->isContentViewReduced(*content));
    EXPECT_TRUE(page->subviews().size() == 1);  // the content view alone
}

TEST_F(SharedContentViewTest, TearingDownSilencesEveryAdItMade) {
    adServer().setAnswer(HeadlessAdAnswer::received());
    presenter->requestAd();
    advance(0.5);
    auto shown = presenter->currentAd();
    ASSERT_TRUE(shown);

    adServer().setAnswer(HeadlessAdAnswer::received(1));
    advance(2);
    presenter->requestAd();
    auto asking = presenter->nextAd();
    ASSERT_TRUE(asking);

    presenter.reset();
    EXPECT_TRUE(shown->delegate.expired());
    EXPECT_TRUE(asking->delegate.expired());
    EXPECT_FALSE(asking->kit().isRequesting());
    EXPECT_FALSE(shown->view()->superview());
    EXPECT_FALSE(asking->view()->superview());
    EXPECT_EQ(content->frame().height, 568);

    std::size_t requests = adServer().requestLog().size();
    advance(5);
    EXPECT_EQ(adServer().requestLog().size(), requests);
    EXPECT_EQ(page->subviews().size(), 1u);
}

// A phone's article page: one banner at the bottom, taken from the page's
// content view.
class PhoneAdPresenterTest : public AdsTest {};

TEST_F(PhoneAdPresenterTest, TheBannerSitsAtTheBottomAndPagesWithoutAdsAskForNone) {
    configureAdvertising(Dictionary{{"article_standard", zone(kStandard)}});
    adServer().setAnswer(HeadlessAdAnswer::received());

    AdEnabledWebViewController about;
    about.showAds = false;
    about.handleAds("politics");
    AdEnabledWebViewController page;
    page.handleAds("");
    EXPECT_TRUE(adServer().requestLog().empty());

    page.adKeywords = "election";
    page.handleAds("politics");
    advance(0.5);
    auto ad = page.adPresenter()->currentAd();
    ASSERT_TRUE(ad);
    EXPECT_EQ(ad->view()->frame(), (ui::Rect{0, 568 - 50, 320, 50}));
    EXPECT_EQ(page.webView()->frame().height, 568 - 50);
    const auto& parameters = adServer().requestLog().back().parameters;
    EXPECT_EQ(parameters["section"].stringValue(), "politics");
    EXPECT_EQ(parameters["keywords"].stringValue(), "election");
    EXPECT_EQ(parameters["min_size_x"].stringValue(), "640");
    EXPECT_EQ(parameters["min_size_y"].stringValue(), "100");

    page.removeAds();
    EXPECT_FALSE(ad->view()->superview());
    EXPECT_EQ(page.webView()->frame().height, 568);
}

}  // namespace
}  // namespace velmo::testing
