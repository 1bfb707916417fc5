// The photo slideshow against pictures served on this machine: the window
// of three page views as the reader swipes, one photo with both directions
// off, thumbnails first then full images, the failure text for a picture
// that is not there (404), full screen on a tap, and answers that arrive
// after the screen has gone.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <atomic>
#include <map>
#include <mutex>

#include "Classes/Database/ApplicationServices.h"
#include "Classes/Database/ContentItem.h"
#include "Classes/Database/ContentItemDetail.h"
#include "media/PhotoSlideshowViewController.h"
#include "platform/Base64.h"
#include "platform/Platform.h"
#include "platform/ui/NavigationController.h"
#include "support/HeadlessTest.h"
#include "support/LocalServer.h"

namespace velmo::testing {
namespace {

// Decodes the embedded base64 picture into raw bytes; if decoding fails the result is an empty
// string. The server sends these bytes for every picture it finds, and the tests compare page
// pictures against them.
std::string slideshowPng() {
    auto bytes = base64::decode(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5Er"
        "kJggg==");
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// A slideshow fixture with a local picture server that counts requests per name, delays names
// starting "slow-" and answers 404 for names starting "missing".
class PhotoSlideshowTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        server = std::make_unique<LocalServer>([this](httplib::Server& s) {
            s.Get(R"(/photos/(.*))",
                  [this](const httplib::Request& request, httplib::Response& response) {
                      // The part of the path after /photos/, which also keys the request counts.
                      std::string name = request.matches[1];
                      {
                          // The handler and requestsFor both touch the count map, so each takes
                          // the mutex.
                          std::lock_guard guard(mutex);
                          // Counted before any delay or 404, so failing pictures count as requests
                          // too.
                          ++requests[name];
                      }
                      // A slow picture comes after the answers asked for later.
                      if (name.starts_with("slow-"))
                          std::this_thread::sleep_for(std::chrono::milliseconds(300));
                      // Checked after the delay, so a "slow-missing" name would fail late.
                      if (name.starts_with("missing")) {
                          response.status = 404;
                          response.set_content("Not Found", "text/plain");
                          return;
                      }
                      response.set_content(slideshowPng(), "image/png");
                  });
        });
    }
    // The navigation stack and its screens are released first, then the server, and only then the
    // base teardown.
    void TearDown() override {
        // Screens go while the platform they observe is still there.
        navigation.reset();
        server.reset();
        HeadlessTest::TearDown();
    }

    // An empty full name gives no image address at all; an empty thumb sets no icon address. The
    // caption "Caption of <full>" is what the info panel test reads back.
    std::shared_ptr<ContentItem> photo(const std::string& full, const std::string& thumb = "") {
        auto item = std::make_shared<ContentItem>();
        auto detail = std::make_shared<ContentItemDetail>();
        detail->setImageUrl(full.empty() ? std::optional<std::string>()
                                         : server->url("/photos/" + full));
        detail->setImageCaption(std::string("Caption of ") + full);
        item->setDetail(detail);
        if (!thumb.empty())
            item->setIconUrl(server->url("/photos/" + thumb));
        return item;
    }
    // A slideshow in a navigation stack, as the page command pushes it.
    std::shared_ptr<PhotoSlideshowViewController> open(
        std::vector<std::shared_ptr<ContentItem>> items, int page = 0) {
        // A plain controller goes under the slideshow, so the slideshow is second in the stack and
        // can be popped.
        auto slideshow = PhotoSlideshowViewController::makeSlideshow();
        slideshow->setImages(std::move(items));
        slideshow->setPage(page);
        navigation = std::make_shared<ui::NavigationController>();
        platform().window().setRootViewController(navigation);
        platform().window().makeKeyAndVisible();
        navigation->pushViewController(std::make_shared<ui::ViewController>(), false);
        navigation->pushViewController(slideshow, false);
        runUntilIdle();
        return slideshow;
    }
    // The map's operator[] adds a zero for a name never requested, so the answer for such a name
    // is 0.
    int requestsFor(const std::string& name) {
        std::lock_guard guard(mutex);
        return requests[name];
    }
    // True only when the page is inside the shown window and has stopped loading; a page outside
    // the window gives false.
    bool pageSettled(const PhotoSlideshowViewController& slideshow, int page) {
        for (const auto& shown : slideshow.slideshowState().pages)
            if (shown.page == page)
                return !shown.loading;
        return false;
    }

    std::unique_ptr<LocalServer> server;
    std::shared_ptr<ui::NavigationController> navigation;
    std::mutex mutex;
    std::map<std::string, int> requests;
};

TEST_F(PhotoSlideshowTest, OnePhotoIsOnePageWideWithBothDirectionsOff) {
    auto slideshow = open({photo("one.png")});
    // The pager's visible width; content size and offsets below are measured in this unit.
    double width = slideshow->photoScrollView()->frame().width;
    ASSERT_GT(width, 0);
    EXPECT_DOUBLE_EQ(slideshow->pagerContentSize().width, width);
    EXPECT_DOUBLE_EQ(slideshow->pagerContentOffset(), 0);
    EXPECT_FALSE(slideshow->pageLeftButtonEnabled());
    EXPECT_FALSE(slideshow->pageRightButtonEnabled());
    // pressButton reports whether the button acted, and both are disabled with a single photo.
    EXPECT_FALSE(slideshow->pressButton("next"));
    EXPECT_FALSE(slideshow->pressButton("previous"));
    ASSERT_EQ(slideshow->slideshowState().pages.size(), 1u);
    // Only one page view exists, and no view stands for page 1.
    EXPECT_EQ(slideshow->imageViewForPage(0), slideshow->imageViews()[0]);
    EXPECT_FALSE(slideshow->imageViewForPage(1));

    // No thumbnail: the wheel turns until the full image is there.
    ASSERT_TRUE(runUntil([&] { return pageSettled(*slideshow, 0); }, 20));
    auto page = slideshow->slideshowState().pages[0];
    ASSERT_TRUE(page.picture);
    EXPECT_EQ(*page.picture, slideshowPng());
    EXPECT_FALSE(page.errorText);
    EXPECT_EQ(slideshow->imageViews()[0]->fullSizeImageUrl, server->url("/photos/one.png"));

    // A swipe either way ends where it began.
    slideshow->swipeToPage(1);
    slideshow->swipeToPage(-1);
    EXPECT_EQ(slideshow->page(), 0);
    EXPECT_DOUBLE_EQ(slideshow->pagerContentOffset(), 0);
}

TEST_F(PhotoSlideshowTest, APictureThatIsNotThereShowsTheFailureTextUnlessAThumbnailIsUp) {
    // Page 1's full picture is asked for ahead (with page 0's) and fails
    // before its slow thumbnail comes: the thumbnail still takes the failure
    // text away.
    auto slideshow =
        open({photo("missing-a.png"), photo("missing-b.png", "slow-thumb-b.png"), photo("")});
    // Waits until both pages stop loading and page 1's slow thumbnail has arrived after its full
    // picture failed.
    ASSERT_TRUE(runUntil(
        [&] {
            return pageSettled(*slideshow, 0) && pageSettled(*slideshow, 1) &&
                   slideshow->slideshowState().pages[1].picture;
        },
        20));
    auto state = slideshow->slideshowState();
    ASSERT_EQ(state.pages.size(), 3u);
    EXPECT_FALSE(state.pages[0].picture);
    EXPECT_EQ(state.pages[0].errorText,
              std::optional<std::string>("The image has failed to load.\nPlease try again later."));
    // Page 1 keeps its thumbnail and says nothing.
    ASSERT_TRUE(state.pages[1].picture);
    EXPECT_FALSE(state.pages[1].errorText);
    // Page 1's view shows the thumbnail, which is why it gets no failure text.
    EXPECT_TRUE(slideshow->imageViews()[1]->showsThumbnail());
    // An item without an address fails at once, without a request.
    EXPECT_TRUE(state.pages[2].errorText);
    EXPECT_FALSE(state.pages[2].loading);
    // The slow thumbnail is fetched exactly once.
    EXPECT_EQ(requestsFor("slow-thumb-b.png"), 1);
}

TEST_F(PhotoSlideshowTest, TheWindowFollowsTheSwipesAndRecyclesTheViewThatLeft) {
    std::vector<std::shared_ptr<ContentItem>> items;
    for (int i = 0; i < 5; ++i)
        items.push_back(photo("p" + std::to_string(i) + ".png"));
    auto slideshow = open(items);
    double width = slideshow->photoScrollView()->frame().width;
    auto views = slideshow->imageViews();
    // direction is the swipe, page the page after it, minPage the first page of the three-view
    // window, offsetPages the pager offset in page widths, and moved whether the views turned
    // round.
    struct Step {
        int direction;
        int page;
        int minPage;
        double offsetPages;
        bool moved;  // the views turned round by one
    };
    // From page 0 a swipe right gives page 1 with the window still at 0 to 2 and offset one width;
    // reaching page 2 moves the window to 1 to 3 and rotates the views, keeping the offset at one
    // width; page 4 keeps the window at 2 to 4 with offset two widths; a swipe past either end
    // changes nothing.
    const Step steps[] = {
        {+1, 1, 0, 1, false}, {+1, 2, 1, 1, true},  {+1, 3, 2, 1, true}, {+1, 4, 2, 2, false},
        {+1, 4, 2, 2, false}, {-1, 3, 2, 1, false}, {-1, 2, 1, 1, true}, {-1, 1, 0, 1, true},
        {-1, 0, 0, 0, false}, {-1, 0, 0, 0, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE("to page " + std::to_string(step.page));
        auto before = slideshow->imageViews();
        slideshow->swipeToPage(step.direction);
        EXPECT_EQ(slideshow->page(), step.page);
        EXPECT_EQ(slideshow->minPage(), step.minPage);
        EXPECT_DOUBLE_EQ(slideshow->pagerContentOffset(), step.offsetPages * width);
        // The vector of view pointers differs only when the views turned round by one.
        EXPECT_EQ(slideshow->imageViews() != before, step.moved);
        EXPECT_EQ(slideshow->pageLeftButtonEnabled(), step.page > 0);
        EXPECT_EQ(slideshow->pageRightButtonEnabled(), step.page < 4);
        // After every step the three views sit side by side at 0, one and two widths.
        for (int i = 0; i < 3; ++i)
            EXPECT_DOUBLE_EQ(slideshow->imageViews()[i]->view()->frame().x, i * width);
    }
    // A database update turns both directions off until the page changes.
    notifications().post(kDatabaseUpdatedNotif);
    EXPECT_FALSE(slideshow->pageLeftButtonEnabled());
    EXPECT_FALSE(slideshow->pageRightButtonEnabled());
    // Page 1 lies between the first and the last of the five, so both directions come back.
    slideshow->setPage(1);
    EXPECT_TRUE(slideshow->pageLeftButtonEnabled());
    EXPECT_TRUE(slideshow->pageRightButtonEnabled());
    // The segments turn the page too.
    EXPECT_TRUE(slideshow->pressButton("next"));
    EXPECT_EQ(slideshow->page(), 2);
}

TEST_F(PhotoSlideshowTest, ATapTakesTheBarAndThePanelAwayAndBringsThemBack) {
    auto slideshow = open({photo("one.png"), photo("two.png")});
    double height = slideshow->photoScrollView()->frame().height;
    // Up after appearing.
    EXPECT_TRUE(slideshow->infoVisible());
    EXPECT_TRUE(slideshow->slideshowState().infoPanelShown);
    EXPECT_EQ(slideshow->slideshowState().infoText, "Caption of one.png");
    // While shown, the panel's bottom edge sits on the pager's bottom edge.
    EXPECT_DOUBLE_EQ(slideshow->photoInfoView()->frame().y,
                     height - slideshow->photoInfoView()->frame().height);

    // The first tap hides the navigation bar and moves the panel down to y equal to the height,
    // just out of view.
    slideshow->tapPictures();
    EXPECT_TRUE(navigation->navigationBarHidden());
    EXPECT_FALSE(slideshow->infoVisible());
    EXPECT_DOUBLE_EQ(slideshow->photoInfoView()->frame().y, height);
    // The panel counts as hidden only after its animation time has passed.
    advance(PhotoSlideshowViewController::kInfoPanelAnimationSeconds);
    EXPECT_TRUE(slideshow->photoInfoView()->isHidden());
    EXPECT_TRUE(slideshow->slideshowState().fullScreen);

    // A second tap brings back the bar and the panel and leaves full screen.
    slideshow->tapPictures();
    EXPECT_FALSE(navigation->navigationBarHidden());
    EXPECT_TRUE(slideshow->infoVisible());
    EXPECT_FALSE(slideshow->photoInfoView()->isHidden());
    EXPECT_FALSE(slideshow->slideshowState().fullScreen);
}

TEST_F(PhotoSlideshowTest, APanelTurnedOffStaysHidden) {
    auto slideshow = PhotoSlideshowViewController::makeSlideshow();
    slideshow->setImages({photo("one.png")});
    slideshow->setPage(0);
    // Turned off before the slideshow is pushed, so it never shows the panel on appearing.
    slideshow->setPhotoInfoViewEnabled(false);
    auto nav = std::make_shared<ui::NavigationController>();
    platform().window().setRootViewController(nav);
    platform().window().makeKeyAndVisible();
    nav->pushViewController(slideshow, false);
    runUntilIdle();
    EXPECT_TRUE(slideshow->photoInfoView()->isHidden());
    EXPECT_FALSE(slideshow->slideshowState().infoPanelShown);
}

TEST_F(PhotoSlideshowTest, AnswersForAScreenThatWentAreDropped) {
    auto slideshow = open({photo("one.png", "thumb.png"), photo("two.png")});
    // Weak pointers show whether the slideshow and its image cache are released once the stack
    // lets go.
    std::weak_ptr<PhotoSlideshowViewController> gone = slideshow;
    std::weak_ptr<PhotoSlideShowImageCache> cache = slideshow->imageManager();
    // The test drops its own reference first, so after the pop nothing else keeps them alive.
    slideshow.reset();
    navigation->popViewController(false);
    runUntilIdle();
    EXPECT_TRUE(gone.expired());
    EXPECT_TRUE(cache.expired());
    // Whatever was under way ends without reaching the screen.
    advance(2);
    runUntilIdle();
}

TEST_F(PhotoSlideshowTest, ALayoutOfTheClassOrTheDefaultOne) {
    struct Case {
        const char* className;
        bool registerLayout;
        bool customBar;
    };
    // A class with a registered layout gets the custom navigation bar; a class with none gets the
    // default layout without it.
    const Case cases[] = {{"GallerySlideshow", true, true}, {"PlainSlideshow", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.className);
        // The first field is the custom-bar switch, as the check on layout().customNavBar shows.
        if (c.registerLayout)
            PhotoSlideshowViewController::registerLayout(c.className, {true, 50, 60});
        // Set before makeSlideshow, which then builds the slideshow for this class name.
        PhotoSlideshowViewController::setSlideshowClassName(c.className);
        auto slideshow = PhotoSlideshowViewController::makeSlideshow();
        EXPECT_EQ(static_cast<bool>(slideshow->customNavBarView()), c.customBar);
        EXPECT_EQ(slideshow->layout().customNavBar, c.customBar);
    }
}

}  // namespace
}  // namespace velmo::testing
