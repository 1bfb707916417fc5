// The generic list screen with formatters: row heights, the featured
// formatter of row 0, section headers, the saved stories' look, and
// thumbnails offline.

#include <gtest/gtest.h>

#include "Classes/Database/ArchivedContentItemManager.h"
#include "Classes/Database/MediaCache.h"
#include "lists/ColorString.h"
#include "lists/ListFixture.h"
#include "lists/SavedArticlesViewController.h"
#include "lists/StandardTableViewCellFormatter.h"
#include "lists/VelmoTableViewCellFormatter.h"
#include "lists/WovenArticleDataSource.h"
#include "lists/ZoomList.h"
#include "platform/headless/HeadlessPlatform.h"
#include "qxkernel/Utility/PreferenceKeys.h"
#include "qxkernel/Utility/QXConfigManager.h"

namespace velmo::testing {
namespace {

// A formatter whose sections have 20-point headers.
class HeaderFormatter : public StandardTableViewCellFormatter {
  public:
    using StandardTableViewCellFormatter::StandardTableViewCellFormatter;
    // Gives 20 points when the section has an item and -1 otherwise; the list is expected to
    // report 0 wherever there is no header.
    double heightForHeaderInSection(int, const ContentItem* item) const override {
        return item ? 20 : -1;
    }
};

// A formatter with only a row height and a title line, for checks that depend on height alone.
std::shared_ptr<ZoomListFormatter> rowsOf(const std::string& name, int height) {
    return std::make_shared<StandardTableViewCellFormatter>(
        name,
        Dictionary{{"TableViewCellHeight", height}, {"TableViewCellLine1TextSource", "title"}});
}

class ListFormatting : public ListTest {
  protected:
    // Builds a fresh list on the woven topstories source without putting it on screen; rowHeight
    // and rowInfo work without that.
    std::shared_ptr<ZoomList> storiesList() {
        return std::make_shared<ZoomList>(
            DataSource::create<WovenArticleDataSource>(db(), itemWithKey("topstories")));
    }
};

// The list keeps a 44-point minimum: a formatter's 30 becomes 44, while 44 and 90 pass through.
// rowInfo's look height must agree with rowHeight.
TEST_F(ListFormatting, RowsAreAtLeast44PointsHigh) {
    struct Case {
        int formatterHeight;
        double rowHeight;
    };
    const Case cases[] = {{30, 44}, {44, 44}, {90, 90}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formatterHeight);
        auto list = storiesList();
        list->setFormatter(rowsOf("rows", c.formatterHeight));
        // Row 1 is measured and the featured formatter is cleared, so the height can only come
        // from the formatter set here.
        list->setFeaturedFormatter(nullptr);
        EXPECT_EQ(list->rowHeight(0, 1), c.rowHeight);
        ASSERT_TRUE(list->rowInfo(0, 1).look);
        EXPECT_EQ(list->rowInfo(0, 1).look->height, c.rowHeight);
    }

    // A formatter name nobody registered: plain rows of 44 points.
    QXConfigManager::configureWithDictionary(
        Dictionary{{"ZoomList", Dictionary{{"DefaultFormatter", "Missing"}}}});
    // With no registered formatter under the default name, the list has no formatter and no row
    // look, but it still gives a 44-point height and the story's title.
    auto plain = storiesList();
    EXPECT_FALSE(plain->formatter());
    EXPECT_EQ(plain->rowHeight(0, 0), 44);
    EXPECT_FALSE(plain->rowInfo(0, 0).look);
    EXPECT_EQ(plain->rowInfo(0, 0).title, "C");
}

// Both names are registered before the configuration names them, so the new list takes "Rows" for
// its rows and "Featured" for row 0 (120 against 60).
TEST_F(ListFormatting, RowZeroTakesTheFeaturedFormatterAndDefaultsComeFromTheConfiguration) {
    ZoomListFormatter::registerFormatter(rowsOf("Featured", 120));
    ZoomListFormatter::registerFormatter(rowsOf("Rows", 60));
    QXConfigManager::configureWithDictionary(
        Dictionary{{"ZoomList", Dictionary{{"DefaultFormatter", "Rows"},
                                           {"DefaultFeaturedFormatter", "Featured"}}}});
    auto list = storiesList();
    EXPECT_EQ(list->rowHeight(0, 0), 120);
    EXPECT_EQ(list->rowHeight(0, 1), 60);
    // A list given its own formatter and no featured one uses it for every row.
    list->setFormatter(rowsOf("Own", 50));
    list->setFeaturedFormatter(nullptr);
    // With its own formatter and no featured one, the list uses 50 for row 0 too, so the
    // configuration's featured formatter is not applied again.
    EXPECT_EQ(list->rowHeight(0, 0), 50);
}

// The 3 rows of section 0 allow headers for sections 0 to 2. Section 3 and the negative section
// get 0 because there is no row of section 0 that matches them.
TEST_F(ListFormatting, SectionsHaveHeadersOnlyWhileTheFirstSectionHasThatManyRows) {
    auto list = storiesList();
    list->setFormatter(std::make_shared<HeaderFormatter>("headers", Dictionary{}));
    const int rows = list->numberOfRows(0);
    ASSERT_EQ(rows, 3);
    for (int section = 0; section < rows; ++section)
        EXPECT_EQ(list->headerHeight(section), 20) << section;
    EXPECT_EQ(list->headerHeight(rows), 0);
    EXPECT_EQ(list->headerHeight(-1), 0);
}

TEST_F(ListFormatting, SavedStoriesTakeTheThemesArticleFormatter) {
    for (const char* theme : {"Dark", "Light"}) {
        // One article formatter is registered per theme, each with its own background, so that the
        // saved screen's choice can be told from the colours.
        ZoomListFormatter::registerFormatter(std::make_shared<VelmoTableViewCellFormatter>(
            std::string("VelmoArticleCellFormatter-") + theme,
            Dictionary{{"TableViewCellHeight", 90},
                       {"BackgroundColor", theme == std::string("Dark") ? "#000000" : "#FFFFFF"},
                       {"TableViewCellLine1TextSource", "title"}}));
    }
    // Saving story 1001 gives the saved screen one row to describe at (0, 0).
    ArchivedContentItemManager::instance()->addContentItem(itemWithId(1001));
    auto screen = std::make_shared<SavedArticlesViewController>();
    struct Case {
        const char* theme;
        const char* background;
        bool whiteIndicator;
        const char* dot;
    };
    const Case cases[] = {
        {"Dark", "#000000", true, "dot_Saved articles.png"},
        {"Light", "#FFFFFF", false, "dot_Saved articles.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.theme);
        // Only the theme preference changes between cases. The same screen object is expected to
        // pick the formatter anew each time instead of keeping its first choice.
        platform().preferences().setObject(prefs::kColorTheme, Value(c.theme));
        EXPECT_EQ(screen->formatter()->name(), std::string("VelmoArticleCellFormatter-") + c.theme);
        auto look = screen->listLook();
        EXPECT_EQ(look.background, color_string::parse(c.background));
        EXPECT_EQ(look.separator, color_string::grey(109));
        // Only the dark theme asks for a white scroll indicator; the separator grey and the read
        // dot's name are the same in both themes.
        EXPECT_EQ(look.whiteScrollIndicator, c.whiteIndicator);
        auto row = screen->rowInfo(0, 0);
        ASSERT_TRUE(row.look);
        EXPECT_EQ(row.look->cellClass, "VelmoStandardVideoTableViewCell");
        EXPECT_EQ(row.look->height, 90);
        EXPECT_EQ(row.look->selectedOverlay, color_string::grey(109, 0.35));
        EXPECT_EQ(row.look->readDotImage, c.dot);
    }
    // The footer is 0.01 rather than 0, an almost invisible footer.
    EXPECT_EQ(screen->footerHeight(), 0.01);
}

TEST_F(ListFormatting, OfflineAnUncachedThumbnailIsNotAskedFor) {
    auto list = storiesList();
    const std::string cached = "http://127.0.0.1:9/cached.png";
    const std::string missing = "http://127.0.0.1:9/missing.png";
    // Only the first address has bytes in the media cache before the platform goes offline.
    MediaCache::instance()->setData(std::string_view("PNGBYTES"), cached);
    platform().setOffline(true);

    std::vector<std::string> answers;
    // The callback stores the bytes it is given, or "none" when it receives an empty pointer.
    auto record = [&](std::shared_ptr<const std::string> bytes) {
        answers.push_back(bytes ? *bytes : "none");
    };
    std::shared_ptr<void> handle;
    // requestThumbnail returns true in both cases and answers at once. The uncached address gets
    // an empty answer, nothing is queued for download and the handle stays empty.
    EXPECT_TRUE(list->requestThumbnail(cached, record, handle));
    EXPECT_TRUE(list->requestThumbnail(missing, record, handle));
    EXPECT_EQ(answers, (std::vector<std::string>{"PNGBYTES", "none"}));
    EXPECT_EQ(MediaCache::instance()->queuedDownloadCount(), 0U);
    EXPECT_FALSE(handle);
}

}  // namespace
}  // namespace velmo::testing
