// How the product lists dress their rows: the formatter of the theme, the
// section's colours and header, ad and tweet rows, swipe menus, tweet
// actions offline, and the article bar above the topics.

#include <gtest/gtest.h>

#include "Classes/Database/ReadStatusManager.h"
#include "Classes/TopHorizontalNavZoomList.h"
#include "Classes/VelmoZoomList.h"
#include "lists/ArticleViewer.h"
#include "lists/ArticleViewerHook.h"
#include "lists/ColorString.h"
#include "lists/ViewerMenus.h"
#include "lists/ZoomListFormatter.h"
#include "platform/PropertyList.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/ui/Alert.h"
#include "platform/ui/NavigationController.h"
#include "qxkernel/Utility/PreferenceKeys.h"
#include "qxkernel/Utility/QXConfigManager.h"
#include "velmolists/VelmoListFixture.h"

namespace velmo::testing {
namespace {

// A minimal viewer returned by the hooks. It keeps only the item it is handed and ignores the
// delegate and the paging switches.
class StoryScreen : public ui::ViewController, public ArticleViewer {
  public:
    std::string className() const override { return "StoryScreen"; }
    void setViewerDelegate(std::weak_ptr<DataSource>) override {}
    void setContentItem(std::shared_ptr<ContentItem> shown) override { item = std::move(shown); }
    void setPreviousEnabled(bool) override {}
    void setNextEnabled(bool) override {}
    std::shared_ptr<ContentItem> item;
};

class VelmoListCells : public VelmoListTest {
  protected:
    // The base setup imports velmoContent. The shipped settings then supply formatter names,
    // colours and headers, and every test starts in the dark theme.
    void SetUp() override {
        VelmoListTest::SetUp();
        // The shipped configuration: its formatters and "ColorMapping".
        auto settings =
            plist::readFile(std::string(VELMO_SOURCE_DIR) + "/resources/config/settings.plist");
        ASSERT_TRUE(settings);
        QXConfigManager::configureWithDictionary(*settings);
        setTheme("Dark");
        // A cartoon under "Cartoons", a show's tweets, more bar stories.
        std::vector<ContentRow> rows = velmoContent();
        // Feed 400 sits under the root. Its story 4001 has a higher id than every other top story,
        // so it heads an "id desc" list.
        ContentRow cartoons;
        cartoons.id = 400;
        cartoons.parent = 1;
        cartoons.key = "cartoons";
        cartoons.title = "Cartoons";
        cartoons.component = "list";
        cartoons.sortMethod = 0;
        rows.push_back(cartoons);
        rows.push_back(storyRow(4001, 400, "Toon", "|topics|topstories|articles|"));
        // The show copies the cartoon feed's parent, component and sort method; only its id, key
        // and title differ.
        ContentRow show = cartoons;
        show.id = 500;
        show.key = "show1";
        show.title = "Show";
        rows.push_back(show);
        // Tagged under shows/show1/twitter, so only the tweet filter reaches them.
        rows.push_back(storyRow(5001, 500, "Tweet1", "|shows|show1|twitter|"));
        rows.push_back(storyRow(5002, 500, "Tweet2", "|shows|show1|twitter|"));
        // These 18 stories plus 2001 and 2002 from velmoContent give the bar 20 stories, more than
        // its 15 cards.
        for (std::int64_t id = 2003; id <= 2020; ++id)
            rows.push_back(storyRow(id, 200, "Bar" + std::to_string(id), "|bar|articles|"));
        ASSERT_TRUE(importRows(rows));
    }
    void TearDown() override {
        // Releases the list on screen before the base fixture tears down.
        navigation.reset();
        VelmoListTest::TearDown();
    }
    void setTheme(const std::string& theme) {
        // The theme is read from the preferences when a list reloads, as the light-theme check
        // shows.
        platform().preferences().setObject(prefs::kColorTheme, Value(theme));
    }
    // A list of the given kind on screen, filtered by the tags.
    template <class List>
    std::shared_ptr<List> showList(const std::vector<std::string>& tags) {
        // The filter is stored as the reader's, but the list has no
        // weather row (no remembered key).
        platform().preferences().setObject(prefs::kTagFilter,
                                           Value(Array(tags.begin(), tags.end())));
        auto source = makeDataSource(std::nullopt);
        source->filterByTags(tags, nullptr, std::string("id desc"));
        // The list becomes the only controller of a new navigation. The appearance callbacks run
        // without animation before the first reload, and runUntilIdle lets queued work finish so
        // the rows can be read.
        auto list = std::make_shared<List>(source);
        navigation = std::make_shared<ui::NavigationController>();
        navigation->setViewControllers({list}, false);
        navigation->beginAppearance(false);
        navigation->endAppearance(false);
        list->reload(false);
        runUntilIdle();
        return list;
    }
    // Each visible alert becomes "title / message", so one string compares both.
    std::vector<std::string> alertTexts() {
        std::vector<std::string> texts;
        for (const auto& alert : host().visibleAlerts())
            texts.push_back(alert->title + " / " + alert->message);
        return texts;
    }
    // Held by the fixture so the list stays on screen between calls. Each showList replaces it.
    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(VelmoListCells, StoryRowsTakeTheThemesFormatterAndTheirSectionsDot) {
    auto list = showList<VelmoZoomList>(kTopStoriesTags);
    EXPECT_EQ(list->formatter()->name(), "VelmoArticleCellFormatter-Dark");
    // Row 0 is the cartoon "Toon", the newest top story.
    auto row = list->rowInfo(0, 0);
    ASSERT_TRUE(row.look);
    EXPECT_EQ(row.look->cellClass, "VelmoStandardVideoTableViewCell");
    EXPECT_EQ(row.look->height, 90);
    EXPECT_EQ(row.look->readDotImage, "dot_topstories.png");
    ASSERT_FALSE(row.look->lines.empty());
    EXPECT_EQ(row.look->lines[0].text, row.title);
    // The dark theme gives a black background with a white scroll indicator; the light theme flips
    // both.
    EXPECT_EQ(list->listLook().background, color_string::parse("#000000"));
    EXPECT_TRUE(list->listLook().whiteScrollIndicator);

    // A read story loses its dot and fades.
    ReadStatusManager::addDigestToReadItems(row.digest);
    // Marking a story read by its digest empties its dot image and drops its opacity below 1.
    auto read = list->rowInfo(0, 0);
    EXPECT_TRUE(read.look->isRead);
    EXPECT_EQ(read.look->readDotImage, "");
    EXPECT_LT(read.look->readOpacity, 1);

    // The light theme takes effect at the next reload.
    setTheme("Light");
    // The formatter's name carries the theme and changes only at this reload.
    list->reload(false);
    EXPECT_EQ(list->formatter()->name(), "VelmoArticleCellFormatter-Light");
    EXPECT_EQ(list->listLook().background, color_string::parse("#FFFFFF"));
    EXPECT_FALSE(list->listLook().whiteScrollIndicator);
}

TEST_F(VelmoListCells, SectionColoursAndHeaderComeFromTheColorMapping) {
    auto list = showList<VelmoZoomList>(kTopStoriesTags);
    struct Case {
        const char* section;
        const char* color;
        const char* image;
    };
    // An unmapped section falls back to the generic grey and header image.
    const Case cases[] = {
        {"politics", "#6A1B9A", "header_politics.png"},
        {"nosuchsection", "#3A3A3A", "header_generic.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        list->setHeaderAndColorsForSection(c.section);
        auto look = list->listLook();
        EXPECT_EQ(look.separator, color_string::parse(c.color));
        EXPECT_EQ(look.headerImage, c.image);
        EXPECT_EQ(look.headerHeight, VelmoZoomList::kArticleHeaderHeight);
        // The highlight is the same colour at alpha 0x59.
        auto overlay = list->rowInfo(0, 0).look->selectedOverlay;
        ASSERT_TRUE(overlay);
        EXPECT_DOUBLE_EQ(overlay->alpha, 0x59 / 255.0);
        EXPECT_DOUBLE_EQ(overlay->red, color_string::parse(c.color).red);
    }
    list->setHeaderAndColorsForSection("topics");
    EXPECT_EQ(list->listLook().headerText, "All topics - stories");
    // For "topstories" the header names the first row's feed, so it depends on which story is
    // newest.
    list->setHeaderAndColorsForSection("topstories");
    // Elsewhere the header names the first row's feed (the newest story
    // is the cartoon).
    ASSERT_EQ(list->rowInfo(0, 0).title, "Toon");
    EXPECT_EQ(list->listLook().headerText, "Cartoons");
}

TEST_F(VelmoListCells, AdAndTweetRowsCannotBeOpened) {
    // Both the Default and topstories entries place an ad after row 1, then one every 3 stories,
    // so row 1 is an ad whichever entry the list reads.
    enableListAds(Dictionary{{"Default", Dictionary{{"TableViewAdStartAfterIndex", 1},
                                                    {"TableViewAdSpacingAfterIndex", 3}}},
                             {"topstories", Dictionary{{"TableViewAdStartAfterIndex", 1},
                                                       {"TableViewAdSpacingAfterIndex", 3}}}});
    std::vector<ArticleViewerRequest> opened;
    ArticleViewerHook::install([&](const ArticleViewerRequest& request) {
        opened.push_back(request);
        return std::make_shared<StoryScreen>();
    });
    auto list = showList<VelmoZoomList>(kTopStoriesTags);
    // An ad row cannot be selected, uses the banner cell and is 60 high. Selecting it opens no
    // viewer.
    auto ad = list->rowInfo(0, 1);
    ASSERT_TRUE(ad.isAd);
    EXPECT_FALSE(ad.selectable);
    EXPECT_EQ(ad.look->cellClass, "StandardBannerAdTableViewCell");
    EXPECT_EQ(list->rowHeight(0, 1), 60);
    EXPECT_TRUE(list->rowInfo(0, 0).selectable);
    list->didSelectRow(0, 1);
    runUntilIdle();
    EXPECT_TRUE(opened.empty());

    // The tweet list replaces the story list. Its rows use the Twitter formatter and cannot be
    // selected, so selecting one pushes nothing and the tweets stay on top.
    auto tweets = showList<VelmoZoomList>({"shows", "show1", "twitter"});
    EXPECT_EQ(tweets->formatter()->name(), "VelmoTwitterCellFormatter-Dark");
    ASSERT_GE(tweets->numberOfRows(0), 2);
    auto tweet = tweets->rowInfo(0, 0);
    EXPECT_FALSE(tweet.selectable);
    EXPECT_EQ(tweet.look->cellClass, "TwitterTableViewCell");
    tweets->didSelectRow(0, 0);
    runUntilIdle();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(navigation->topViewController(), tweets);
}

TEST_F(VelmoListCells, SwipeMenusShareOrSaveTheRowForItsSection) {
    std::vector<ViewerMenuRequest> menus;
    for (const char* menu : {viewer_menus::kShareActionSheet, viewer_menus::kSaveActionSheet})
        ViewerMenus::install(menu, [&](const ViewerMenuRequest& r) { menus.push_back(r); });
    auto list = showList<VelmoZoomList>(kTopStoriesTags);
    // The cartoon's row is found by title. storyRow is then any other row: 0, or 1 when the
    // cartoon is first.
    int cartoonRow = -1;
    for (int row = 0; row < list->numberOfRows(0); ++row) {
        if (list->rowInfo(0, row).title == "Toon")
            cartoonRow = row;
    }
    ASSERT_GE(cartoonRow, 0);
    const int storyRow = cartoonRow == 0 ? 1 : 0;

    // One row at a time shows its menu; scrolling hides it.
    list->revealRow(0, storyRow);
    // Revealing a second row hides the first, and didScroll clears the revealed row.
    list->revealRow(0, cartoonRow);
    EXPECT_EQ(list->revealedRow(), (IndexPath{cartoonRow, 0}));
    list->didScroll();
    EXPECT_FALSE(list->revealedRow());

    // Button 1 asks for the share menu and button 2 for the save menu, for the pressed row even
    // after the scroll hid it.
    list->pressRevealedButton(0, storyRow, 1);
    list->pressRevealedButton(0, cartoonRow, 2);
    ASSERT_EQ(menus.size(), 2U);
    EXPECT_EQ(menus[0].menuClass, viewer_menus::kShareActionSheet);
    EXPECT_EQ(menus[0].item->title(), list->rowInfo(0, storyRow).title);
    // The section name follows the row's feed ("Article" for a story, "Cartoon" for the cartoon).
    // The metrics path is the list's section plus the action.
    EXPECT_EQ(menus[0].sectionName, "Article");
    EXPECT_EQ(menus[0].metricsBasePath, "/topstories/Share");
    EXPECT_EQ(menus[0].buttonTitles,
              (std::vector<std::string>{"Share by Email", "Post to Twitter", "Post to Facebook"}));
    EXPECT_EQ(menus[0].title, "");
    EXPECT_EQ(menus[0].viewController.lock(), list);
    EXPECT_EQ(menus[1].menuClass, viewer_menus::kSaveActionSheet);
    EXPECT_EQ(menus[1].sectionName, "Cartoon");
    EXPECT_EQ(menus[1].metricsBasePath, "/topstories/Save");
}

TEST_F(VelmoListCells, TweetActionsNeedTheNetworkThenAnAccount) {
    using Action = VelmoZoomList::TweetAction;
    const char* offline =
        "You are currently offline.  You need an internet connection to use the search feature.";
    struct Case {
        Action action;
        bool online;
        bool account;
        std::optional<std::string> title;
    };
    // Offline blocks Follow and Author even with an account. Online without an account, Favorite
    // and Reply are blocked but Author and Link are not. nullopt means nothing blocks.
    const Case cases[] = {
        {Action::Follow, false, true, "Network Unavailable"},
        {Action::Author, false, true, "Network Unavailable"},
        {Action::Favorite, true, false, "Twitter Connection Error"},
        {Action::Reply, true, false, "Twitter Connection Error"},
        {Action::Author, true, false, std::nullopt},
        {Action::Link, true, false, std::nullopt},
        {Action::Retweet, true, true, std::nullopt},
    };
    for (const auto& c : cases) {
        auto blocker = VelmoZoomList::tweetActionBlocker(c.action, c.online, c.account);
        EXPECT_EQ(blocker ? std::optional<std::string>(blocker->title) : std::nullopt, c.title);
    }

    // On a list, offline: the alert and nothing else.
    auto tweets = showList<VelmoZoomList>({"shows", "show1", "twitter"});
    platform().setOffline(true);
    // Offline, Follow shows only the alert, and the tweet's state for its digest stays empty.
    tweets->tweetActionPressed(Action::Follow, 0, 0);
    runUntilIdle();
    EXPECT_EQ(alertTexts(),
              std::vector<std::string>{std::string("Network Unavailable / ") + offline});
    EXPECT_TRUE(tweets->tweetState(tweets->rowInfo(0, 0).digest).empty());
}

TEST_F(VelmoListCells, ArticleBarShowsAtMostFifteenCardsAndOpensTheCentredOne) {
    std::vector<ArticleViewerRequest> opened;
    ArticleViewerHook::install([&](const ArticleViewerRequest& request) {
        opened.push_back(request);
        return std::make_shared<StoryScreen>();
    });
    auto bar = makeDataSource(std::nullopt);
    // Ads are off, so every card is a story.
    bar->setAdsEnabled(false);
    bar->filterByTags(kBarTags, nullptr, std::string("id desc"));
    auto source = makeDataSource(std::nullopt);
    source->filterByTags(kTopStoriesTags, nullptr, std::string("id desc"));
    // The bar's source is given separately from the list's own source.
    auto list = std::make_shared<TopHorizontalNavZoomList>(source);
    list->setHorizontalBarDataSource(bar);
    navigation = std::make_shared<ui::NavigationController>();
    navigation->setViewControllers({list}, false);
    navigation->beginAppearance(false);
    navigation->endAppearance(false);
    list->reload(false);
    // The bar shows for the "topics" section, at navigation section 0.
    list->setHeaderAndColorsForSection("topics");

    ASSERT_TRUE(list->barShown());
    EXPECT_EQ(list->navBarSection(), 0);
    auto cards = list->barCards();
    // The 20 bar stories are capped at 15 cards, newest (Bar2020) first.
    ASSERT_EQ(cards.size(), 15U);  // of 20 stories
    EXPECT_EQ(cards[0].title, "Bar2020");
    EXPECT_EQ(cards[0].look->defaultThumbnail, "default_image.png");
    // The dot is the list's section's.
    EXPECT_EQ(cards[0].look->readDotImage, "dot_topstories.png");
    EXPECT_EQ(list->barHeaderText(), "All topics - videos");

    list->barLaidOut(320);
    // At a width of 320 each card is 214 wide, and card 0 starts selected.
    EXPECT_EQ(list->barItemWidth(), 214);
    EXPECT_EQ(list->barSelectedCard(), 0);
    // Another card scrolls to the pivot first.
    list->barCardTapped(1);
    // Card 1 is not centred, so the tap only scrolls to offset 220. The selection moves when the
    // animation ends, and nothing opens.
    EXPECT_EQ(list->barOffset(), 220);
    list->barScrollAnimationEnded();
    EXPECT_EQ(list->barSelectedCard(), 1);
    EXPECT_TRUE(opened.empty());

    // The centred card highlights and opens 0.2 s later.
    list->barCardTapped(1);
    EXPECT_EQ(list->barHighlightedCard(), 1);
    // At 0.15 s nothing has opened; by 0.25 s the 0.2 s delay has passed, card 1 (Bar2019) has
    // opened and the highlight is cleared.
    advance(0.15);
    EXPECT_TRUE(opened.empty());
    advance(0.1);
    ASSERT_EQ(opened.size(), 1U);
    EXPECT_EQ(opened[0].item->title(), "Bar2019");
    EXPECT_FALSE(list->barHighlightedCard());

    // The shows have no bar.
    source->filterByTags({"shows", "show1", "videos"}, nullptr, std::string("id desc"));
    list->reload(false);
    EXPECT_FALSE(list->barShown());
    EXPECT_EQ(list->navBarSection(), -1);
}

}  // namespace
}  // namespace velmo::testing
