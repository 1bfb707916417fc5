// The share and save menus: which entries each offers, in which order, under
// which conditions; what a choice records and opens.

#include <gtest/gtest.h>

#include "Classes/Database/ArchivedContentItemManager.h"
#include "Classes/ReadLaterSaveMenu.h"
#include "Classes/ShareMenu.h"
#include "ShareFixture.h"
#include "bridge/QXBMessageComposeViewController.h"
#include "platform/ui/QenvoMailComposeViewController.h"
#include "platform/ui/TweetComposeViewController.h"

namespace velmo::testing {
namespace {

using Titles = std::vector<std::string>;

class ShareMenuTest : public ShareTest {};

// Each case reconfigures, sets both device composers, shows the phone share sheet for a fresh
// story, compares its captions in order and then cancels. Cancelling is checked once, after all
// the cases.
TEST_F(ShareMenuTest, PhoneShareMenuOffersEachChannelOnlyWhenItCanBeUsed) {
    struct Case {
        const char* name;
        std::vector<std::string> missingSections;
        platform::MailComposer mail;
        platform::TextComposer text;
        bool textTitle;
        Titles expected;
    };
    using MC = platform::MailComposer;
    using TC = platform::TextComposer;
    // The Text entry needs both a caption on the request and a Ready text composer.
    // MailComposer::NotConfigured drops the mail entry, but Unavailable keeps it, because the
    // choice then falls back to a mailto: URL (tested below). Leaving out all three sections
    // leaves only Cancel.
    const std::vector<Case> cases{
        {"everything",
         {},
         MC::Ready,
         TC::Ready,
         true,
         {"Post to Twitter", "Share by Email", "Text", "Cancel"}},
        {"no text title set",
         {},
         MC::Ready,
         TC::Ready,
         false,
         {"Post to Twitter", "Share by Email", "Cancel"}},
        {"mail configured, no mail account",
         {},
         MC::NotConfigured,
         TC::Ready,
         false,
         {"Post to Twitter", "Cancel"}},
        {"desktop mail handler",
         {},
         MC::Unavailable,
         TC::Ready,
         false,
         {"Post to Twitter", "Share by Email", "Cancel"}},
        {"device cannot text",
         {},
         MC::Ready,
         TC::NotConfigured,
         true,
         {"Post to Twitter", "Share by Email", "Cancel"}},
        {"no sections",
         {"Twitter", "Email", "TextMessage"},
         MC::Ready,
         TC::Ready,
         true,
         {"Cancel"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Called on every pass so that one case's missing sections do not carry into the next; an
        // empty list restores the full configuration.
        configureWithout(c.missingSections);
        platform().device().mailComposer = c.mail;
        platform().device().textComposer = c.text;
        auto request = requestFor(viewer_menus::kShareActionSheet, story("Storm"));
        // Without a caption on the request there is no text entry, even with a Ready composer, as
        // the "no text title set" case shows.
        if (c.textTitle)
            request.textButtonTitle = "Text";
        ViewerMenus::show(request);
        runUntilIdle();
        EXPECT_EQ(sheetButtons(), c.expected);
        // Every expected list ends with Cancel, so pressing it closes the sheet before the next
        // case; ASSERT stops the loop at once if the button is missing.
        ASSERT_TRUE(host().pressAlertButton("Cancel"));
        runUntilIdle();
    }
    // Showing and cancelling the sheet six times must leave no metric path at all.
    EXPECT_TRUE(recordedPaths().empty());
}

// The save sheet keeps a fixed order. A saved story loses "Add to Saved Items", a story without a
// source address loses both read-later services, and leaving out the three service sections leaves
// only the save entry.
TEST_F(ShareMenuTest, SaveMenuOrderAndConditions) {
    struct Case {
        const char* name;
        bool alreadySaved;
        bool withSource;
        std::vector<std::string> missingSections;
        Titles expected;
    };
    const std::vector<Case> cases{
        {"everything",
         false,
         true,
         {},
         {"Add to Saved Items", "Email to Me", "Instapaper", "Pocket", "Cancel"}},
        {"already saved", true, true, {}, {"Email to Me", "Instapaper", "Pocket", "Cancel"}},
        {"no source address", false, false, {}, {"Add to Saved Items", "Email to Me", "Cancel"}},
        {"no services configured",
         false,
         true,
         {"EmailToMe", "Instapaper", "Pocket"},
         {"Add to Saved Items", "Cancel"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        configureWithout(c.missingSections);
        // The counter gives each case its own title (Story1, Story2, ...). A fresh story whose
        // title matches a saved one counts as saved, as the next test shows, so reusing a title
        // would let the "already saved" case leak into later ones.
        auto item = story("Story" + std::to_string(++n), c.withSource);
        // Saving through the manager directly, without using the menu, is enough for the sheet to
        // drop the save entry.
        if (c.alreadySaved)
            ArchivedContentItemManager::instance()->addContentItem(item);
        ViewerMenus::show(requestFor(viewer_menus::kSaveActionSheet, item));
        runUntilIdle();
        EXPECT_EQ(sheetButtons(), c.expected);
        ASSERT_TRUE(host().pressAlertButton("Cancel"));
        runUntilIdle();
    }
}

// The "Older" item makes the order meaningful: with two saved items, the new story must come
// first. The note appears without a spinner and lasts more than 0.9 and less than 1.1 seconds.
TEST_F(ShareMenuTest, AddToSavedItemsPutsTheStoryFirstWithANoteThatGoesAfterASecond) {
    auto saved = ArchivedContentItemManager::instance();
    saved->addContentItem(story("Older"));
    ViewerMenus::show(requestFor(viewer_menus::kSaveActionSheet, story("Storm")));
    runUntilIdle();
    ASSERT_TRUE(host().pressAlertButton("Add to Saved Items"));
    runUntilIdle();

    auto items = saved->contentItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->title(), "Storm");
    // Exactly one path is recorded, for the choice; showing the sheet adds none.
    EXPECT_EQ(recordedPaths(), Titles{"/Story/Save/SaveItem"});
    ASSERT_TRUE(root_->panel());
    EXPECT_EQ(root_->panel()->text, "Added to Saved Items");
    EXPECT_FALSE(root_->panel()->spinner);
    advance(0.9);
    EXPECT_TRUE(root_->panel());
    // 0.9 + 0.2 = 1.1 seconds in all: the panel is gone by then.
    advance(0.2);
    EXPECT_FALSE(root_->panel());

    // Saved now: the menu no longer offers it.
    ViewerMenus::show(requestFor(viewer_menus::kSaveActionSheet, story("Storm")));
    runUntilIdle();
    // The story is a new object, but its title matches the saved one, so the first caption is now
    // "Email to Me".
    EXPECT_EQ(sheetButtons().front(), "Email to Me");
}

TEST_F(ShareMenuTest, MailOpensTheComposerWithTheTemplatesAndAlertsAFailedSend) {
    ViewerMenus::show(requestFor(viewer_menus::kShareActionSheet, story("Storm")));
    runUntilIdle();
    ASSERT_TRUE(host().pressAlertButton("Share by Email"));
    runUntilIdle();
    auto composer = front<QenvoMailComposeViewController>();
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->subject, "Velmo: Storm");
    EXPECT_EQ(composer->body, "<b>Storm</b> https://example.test/Storm");
    EXPECT_TRUE(composer->bodyIsHTML);
    EXPECT_TRUE(composer->toRecipients.empty());
    // The metric is recorded at the choice, before the composer finishes.
    EXPECT_EQ(recordedPaths(), Titles{"/Story/Share/Email"});

    // A Failed result closes the composer and shows kMailFailed under an empty title.
    composer->finish(MailComposeResult::Failed);
    runUntilIdle();
    expectAlert("", ShareMenu::kMailFailed);
    EXPECT_FALSE(front<QenvoMailComposeViewController>());
}

TEST_F(ShareMenuTest, MailWithoutAComposerGoesToTheMailHandler) {
    platform().device().mailComposer = platform::MailComposer::Unavailable;
    ViewerMenus::show(requestFor(viewer_menus::kShareActionSheet, story("Storm & Rain")));
    runUntilIdle();
    ASSERT_TRUE(host().pressAlertButton("Share by Email"));
    runUntilIdle();
    ASSERT_FALSE(platform().openedExternalURLs().empty());
    // Both query values are percent-encoded, so ':' '&' '<' '/' and even '.' are escaped and
    // spaces become %20. For example, "Velmo: Storm & Rain" becomes
    // "Velmo%3A%20Storm%20%26%20Rain", which keeps the '&' from splitting the query.
    EXPECT_EQ(
        platform().openedExternalURLs().back(),
        "mailto:?subject=Velmo%3A%20Storm%20%26%20Rain&body=%3Cb%3EStorm%20%26%20Rain%3C%2Fb%3E"
        "%20https%3A%2F%2Fexample%2Etest%2FStorm%20%26%20Rain");
}

TEST_F(ShareMenuTest, TextMessageOpensTheComposerOrAlertsWhenTheDeviceCannotText) {
    auto request = requestFor(viewer_menus::kShareActionSheet, story("Storm"));
    request.textButtonTitle = "Text";
    ViewerMenus::show(request);
    runUntilIdle();
    ASSERT_TRUE(host().pressAlertButton("Text"));
    runUntilIdle();
    auto composer = front<QXBMessageComposeViewController>();
    ASSERT_TRUE(composer);
    // The TextMessage template is "__TITLE__ __LINK__": the title, a space and the source address.
    EXPECT_EQ(composer->body, "Storm https://example.test/Storm");
    composer->finish(QXBMessageComposeResult::Failed);
    runUntilIdle();
    expectAlert("", ShareMenu::kSMSFailed);
    // A single SMS path, for the choice; the failed send adds none.
    EXPECT_EQ(recordedPaths(), Titles{"/Story/Share/SMS"});

    // The menu was built while texting worked; by the choice it does not.
    ViewerMenus::show(request);
    runUntilIdle();
    // The composer state is changed after the sheet is shown but before the press. The
    // kCannotSendSMS alert therefore shows that the choice checks the device again.
    platform().device().textComposer = platform::TextComposer::NotConfigured;
    ASSERT_TRUE(host().pressAlertButton("Text"));
    runUntilIdle();
    expectAlert("", ShareMenu::kCannotSendSMS);
}

TEST_F(ShareMenuTest, PageShareMenuUsesThePageTextsAndAlwaysOffersMail) {
    configureWithout({"Email"});
    auto request = requestFor(viewer_menus::kPageShareActionSheet, story("Storm"));
    // With the section name cleared, the page parameters are the only source of texts; here they
    // hold just an email subject.
    request.sectionName.reset();
    request.pageParameters = Dictionary{{"email_subject", "Page subject"}};
    ViewerMenus::show(request);
    runUntilIdle();
    // Mail is offered although the "Email" section was left out.
    EXPECT_EQ(sheetButtons(), (Titles{"Post to Twitter", "Share by Email", "Cancel"}));

    // No Twitter account on the device: the choice alerts.
    ASSERT_TRUE(host().pressAlertButton("Post to Twitter"));
    runUntilIdle();
    expectAlert("", ShareMenu::kCannotTweet);

    // With one and no "twitter_message", the composer opens empty.
    addSampleTwitterAccount();
    ViewerMenus::show(request);
    runUntilIdle();
    ASSERT_TRUE(host().pressAlertButton("Post to Twitter"));
    runUntilIdle();
    auto composer = front<ui::TweetComposeViewController>();
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->text(), "");
    EXPECT_TRUE(composer->urls().empty());
    ASSERT_TRUE(composer->pressButton("cancel"));
    runUntilIdle();
    EXPECT_FALSE(front<ui::TweetComposeViewController>());
    // One path for each "Post to Twitter" choice, including the one that only alerted; cancelling
    // the composer records nothing.
    EXPECT_EQ(recordedPaths(), (Titles{"/Story/Share/Twitter", "/Story/Share/Twitter"}));
}

// The tablet popover uses shorter captions. Email is offered without its section, but Twitter
// appears only with its own.
TEST_F(ShareMenuTest, TabletChooserOffersConfiguredChannelsAndMailAlways) {
    configureWithout({"Email"});
    ViewerMenus::show(requestFor(viewer_menus::kSharingPopover, story("Storm")));
    runUntilIdle();
    EXPECT_EQ(sheetButtons(), (Titles{"Twitter", "Email", "Cancel"}));
    ASSERT_TRUE(host().pressAlertButton("Cancel"));
    // This call restores "Email" and leaves out "Twitter", so the second popover offers mail
    // alone.
    configureWithout({"Twitter"});
    ViewerMenus::show(requestFor(viewer_menus::kSharingPopover, story("Storm")));
    runUntilIdle();
    EXPECT_EQ(sheetButtons(), (Titles{"Email", "Cancel"}));
}

}  // namespace
}  // namespace velmo::testing
