// The ad row's banner cell: the offline image before the first banner, the
// banner fading in centred, request spacing and teardown; and the offline
// image each orientation names.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ads/AdsFixture.h"
#include "ads/StandardBannerAdTableViewCell.h"

namespace velmo::testing {
namespace {

using platform::HeadlessAdAnswer;

// Writes the bytes in binary mode so nothing is translated; the temporary stream is closed at the
// end of the statement, so the file is complete before anything reads it.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Gives each test a bundle folder holding the app's Info.plist and two offline images, points the
// headless platform at that folder, and configures a single "list" zone, numbered 31, whose
// defaults name one image for portrait and one for landscape.
class BannerCellTest : public AdsTest {
  protected:
    // Runs before SetUp, so the bundle's files are in place before the platform is set up and
    // before any offline image is looked up by name.
    BannerCellTest() {
        std::filesystem::copy_file(VELMO_SOURCE_DIR "/resources/Info.plist",
                                   bundle_.file("Info.plist"));
        // The tests compare only the image's name, so any bytes will do here.
        writeFile(bundle_.file("offline_list.png"), "image bytes");
        writeFile(bundle_.file("offline_wide.png"), "image bytes");
    }
    void adjustOptions(platform::HeadlessOptions& options) override {
        options.bundleDirectory = bundle_.path();
    }
    void SetUp() override {
        AdsTest::SetUp();
        // The offline image names travel as extra keys in the zone's "Defaults", next to its site
        // and zone numbers.
        configureAdvertising(Dictionary{
            {"list", zone(31, {{"PortraitOfflineAdImage", Value("offline_list.png")},
                               {"LandscapeOfflineAdImage", Value("offline_wide.png")}})}});
        // A 320 by 61 cell centres a 300 by 50 banner at x = (320 - 300) / 2 = 10 and y = (61 -
        // 50) / 2 = 5.5, which is cut to 5 whole points.
        cell = StandardBannerAdTableViewCell::create({0, 0, 320, 61});
    }
    // The cell is released before the base teardown, while the headless platform its ad views use
    // still exists.
    void TearDown() override {
        cell.reset();
        AdsTest::TearDown();
    }
    // The two strings show up in the ad request as its "section" and "keywords" parameters.
    void showRow() { cell->requestAnAdForAreaName("topstories", "weather"); }

    TempDir bundle_{"velmo-ad-bundle"};
    std::shared_ptr<StandardBannerAdTableViewCell> cell;
};

TEST_F(BannerCellTest, TheOfflineImageStandsInUntilTheFirstBanner) {
    // With no banner yet, a failed first request leaves the portrait offline image in the banner's
    // place.
    adServer().setAnswer(HeadlessAdAnswer::failed(0));
    showRow();
    runUntilIdle();
    auto image = cell->offlineImageView();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->image()->name, "offline_list.png");
    // The banner's frame, centred in whole points.
    EXPECT_EQ(image->frame(), (ui::Rect{10, 5, 300, 50}));
    EXPECT_FALSE(image->isHidden());
    // The image animates while it stands in, and after the failure no ad is left pending.
    EXPECT_TRUE(image->isAnimating());
    EXPECT_FALSE(cell->pendingAd());

    // Within two seconds the row asks for nothing.
    advance(1);
    // Only one second after the first request, so this call sends nothing.
    showRow();
    EXPECT_EQ(adServer().requestLog().size(), 1u);

    // Two seconds have now passed since the first request, so the next call sends one.
    advance(1);
    adServer().setAnswer(HeadlessAdAnswer::received());
    showRow();
    const auto& request = adServer().requestLog().back();
    EXPECT_EQ(request.zone, 31);
    EXPECT_EQ(request.size, (AdSize{300, 50}));
    EXPECT_EQ(request.parameters["section"].stringValue(), "topstories");
    EXPECT_EQ(request.parameters["keywords"].stringValue(), "weather");
    runUntilIdle();
    // runUntilIdle delivers the answer; the extra half second lets the banner finish fading in,
    // which is why its alpha is 1.
    advance(0.5);
    auto banner = cell->banner();
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->view()->frame(), (ui::Rect{10, 5, 300, 50}));
    EXPECT_EQ(banner->view()->alpha(), 1);
    // Once a banner is shown, the offline image is removed and the banner is the content view's
    // only subview.
    EXPECT_FALSE(cell->offlineImageView());
    EXPECT_EQ(cell->contentView()->subviews().size(), 1u);

    // After a banner, a failure leaves it in place and shows no image.
    advance(2);
    adServer().setAnswer(HeadlessAdAnswer::failed(404));
    showRow();
    runUntilIdle();
    // Same pointer: the failed request neither replaced nor removed the banner.
    EXPECT_EQ(cell->banner(), banner);
    EXPECT_FALSE(cell->offlineImageView());

    // A newer banner replaces the old one once it has faded in.
    advance(2);
    adServer().setAnswer(HeadlessAdAnswer::received());
    showRow();
    runUntilIdle();
    advance(0.5);
    EXPECT_NE(cell->banner(), banner);
    EXPECT_FALSE(banner->view()->superview());
    // The old banner has left, so the content view again holds exactly one subview.
    EXPECT_EQ(cell->contentView()->subviews().size(), 1u);

    cell->contentView()->setFrame({0, 0, 480, 80});
    cell->layoutSubviews();
    // After the relayout the banner is re-centred: (480 - 300) / 2 = 90 across and (80 - 50) / 2 =
    // 15 down.
    EXPECT_EQ(cell->banner()->view()->frame(), (ui::Rect{90, 15, 300, 50}));
}

TEST_F(BannerCellTest, ACellThatGoesAwaySilencesItsPendingAd) {
    // The answer is held back, so the ad is still pending when the cell is released below.
    adServer().setAnswer(HeadlessAdAnswer::received(3));
    showRow();
    auto pending = cell->pendingAd();
    ASSERT_TRUE(pending);
    cell.reset();
    EXPECT_TRUE(pending->delegate.expired());
    EXPECT_FALSE(pending->kit().isRequesting());
    advance(5);  // nothing comes back to a cell that is gone
}

TEST_F(BannerCellTest, NoRowAdWhenListAdsAreNotAvailable) {
    // With ads switched off, the row sends no request, keeps no pending ad and cannot be selected.
    configureAdvertising(Dictionary{{"AdsEnabled", Value(false)}, {"list", zone(31)}});
    showRow();
    EXPECT_FALSE(cell->pendingAd());
    EXPECT_TRUE(adServer().requestLog().empty());
    EXPECT_FALSE(cell->isSelectable());
}

TEST_F(BannerCellTest, TheOfflineImageFollowsTheOrientationAndMustBeAPlainName) {
    struct Case {
        const char* name;
        Value portrait;
        platform::Orientation orientation;
        std::optional<std::string> shown;
    };
    const std::vector<Case> cases = {
        {"portrait", Value("offline_list.png"), platform::Orientation::Portrait,
         "offline_list.png"},
        {"landscape", Value("offline_list.png"), platform::Orientation::LandscapeRight,
         "offline_wide.png"},
        {"missing file", Value("absent.png"), platform::Orientation::Portrait, std::nullopt},
        {"a path", Value("./offline_list.png"), platform::Orientation::Portrait, std::nullopt},
        {"no name", Value(), platform::Orientation::Portrait, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case always carries the landscape image; the portrait key is set only when the case
        // gives a value, so a null Value leaves it out altogether.
        Dictionary settings{{"LandscapeOfflineAdImage", Value("offline_wide.png")}};
        if (!c.portrait.isNull())
            settings.set("PortraitOfflineAdImage", c.portrait);
        // The device orientation is set before defaultImage, which chooses between the portrait
        // and landscape entries by it.
        platform().device().orientation = c.orientation;
        QenvoAdView ad(false);
        // The config is built straight from this case's settings under the "list" name, so
        // defaultImage reads them without the ad manager.
        ad.config = std::make_shared<const QenvoAdConfig>(
            std::make_shared<const Dictionary>(settings), "list", "");
        auto image = ad.defaultImage();
        // Compares image names, with nullopt for no image; a file missing from the bundle, a name
        // with a directory part, or no name at all each give no image.
        EXPECT_EQ(image ? std::optional<std::string>(image->name) : std::nullopt, c.shown);
    }
}

}  // namespace
}  // namespace velmo::testing
