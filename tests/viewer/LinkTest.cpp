// Links a story page follows: mail links open the composer, the page's
// action links ("zzext") open the menus or keep the font size; none of them
// navigates the page.

#include <gtest/gtest.h>

#include "ViewerFixture.h"
#include "platform/ui/Alert.h"
#include "platform/ui/QenvoMailComposeViewController.h"
#include "viewer/MailtoLink.h"

namespace velmo::testing {
namespace {

using Strings = std::vector<std::string>;

TEST_F(ViewerTest, MailLinksFillTheComposerWhateverTheCaseOfTheirKeys) {
    struct Case {
        std::string link;
        MailMessage expected;
    };
    const Case cases[] = {
        {"mailto:desk@velmo.example?to=a@x.example,%20b@x.example&cc=c@x.example&"
         "subject=Hello%20there&body=Line%201%0ALine%202",
         {{"desk@velmo.example", "a@x.example", "b@x.example"},
          {"c@x.example"},
          {},
          "Hello there",
          "Line 1\nLine 2"}},
        {"mailto:?SUBJECT=Caps&Body=x%3Dy&BCC=hidden@x.example&cc=",
         {{}, {}, {"hidden@x.example"}, "Caps", "x=y"}},
        // Pieces that are not key=value count for nothing; a value with a
        // raw "=" is not one either.
        {"mailto:a@x.example?subject&body=a=b&to=b@x.example",
         {{"a@x.example", "b@x.example"}, {}, {}, "", ""}},
    };
    auto viewer = openStory("d1");
    for (const auto& c : cases) {
        auto parsed = parseMailtoLink(c.link);
        ASSERT_TRUE(parsed) << c.link;
        EXPECT_EQ(*parsed, c.expected) << c.link;
    }

    // Through the page: the composer is presented and the page stays.
    const auto& c = cases[0];
    EXPECT_FALSE(page(*viewer)->navigate(c.link, platform::NavigationType::LinkClicked));
    runUntilIdle();
    auto composer = viewer->mailComposer();
    ASSERT_TRUE(composer);
    EXPECT_EQ(viewer->presentedViewController(), composer);
    EXPECT_EQ(composer->toRecipients, c.expected.to);
    EXPECT_EQ(composer->ccRecipients, c.expected.cc);
    EXPECT_EQ(composer->subject, "Hello there");
    EXPECT_EQ(composer->body, "Line 1\nLine 2");
    EXPECT_EQ(page(*viewer)->loads().size(), 1u);

    // A failed send says so; the composer goes in every case.
    composer->finish(MailComposeResult::Failed);
    runUntilIdle();
    ASSERT_TRUE(host().currentAlert());
    EXPECT_EQ(host().currentAlert()->message, "Unable to send email. Please try again.");
    EXPECT_FALSE(viewer->presentedViewController());
}

TEST_F(ViewerTest, MailLinkWithTwoQuestionMarksShowsNothing) {
    auto viewer = openStory("d1");
    // Also a script setting the location (not a tapped link) counts.
    EXPECT_FALSE(
        page(*viewer)->navigate("mailto:a@x.example?subject=a?b", platform::NavigationType::Other));
    runUntilIdle();
    EXPECT_FALSE(viewer->presentedViewController());
    EXPECT_FALSE(parseMailtoLink("mailto:a?b?c"));
}

TEST_F(ViewerTest, ActionLinksOpenMenusOrKeepTheFontSizeAndNeverNavigate) {
    auto viewer = openStory("d1");
    auto view = page(*viewer);
    const std::string base = "file:///whatever/index.html";

    EXPECT_FALSE(view->navigate(base + "?zzext=save", platform::NavigationType::LinkClicked));
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].menuClass, "SaveActionSheetController");
    EXPECT_EQ(menus[0].item, viewer->contentItem());
    EXPECT_FALSE(menus[0].sectionName);
    EXPECT_EQ(menus[0].metricsBasePath, "/detail/Save");

    EXPECT_FALSE(
        view->navigate(base + "?a=1&zzext=share#top", platform::NavigationType::LinkClicked));
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[1].menuClass, "ShareActionSheetController");
    EXPECT_EQ(menus[1].sectionName, std::optional<std::string>("Article"));
    EXPECT_EQ(menus[1].buttonTitles,
              (Strings{"Share by Email", "Post to Twitter", "Post to Facebook"}));

    // The font links: the page's size is read back and kept.
    view->answerScript("lastFontSize()", std::string("20"));
    EXPECT_FALSE(
        view->navigate(base + "?zzext=increase_font", platform::NavigationType::LinkClicked));
    runUntilIdle();
    EXPECT_EQ(preferences().integerForKey("SavedFontSize"), 20);

    // Anything else asked for with "zzext" is refused and does nothing.
    EXPECT_FALSE(view->navigate(base + "?zzext=unknown", platform::NavigationType::LinkClicked));
    EXPECT_FALSE(view->navigate(base + "?zzext", platform::NavigationType::LinkClicked));
    EXPECT_EQ(menus.size(), 2u);
    EXPECT_EQ(view->loads().size(), 1u);
    EXPECT_FALSE(host().currentAlert());
}

}  // namespace
}  // namespace velmo::testing
