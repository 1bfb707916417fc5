// The screens pages open over the reader as forms a backend draws: the mail
// and text composers (sending hands the message to the system as a "mailto:"
// or "sms:" address), the calendar's event editor and the add-pass screen.

#include <gtest/gtest.h>

#include "bridge/QXBMessageComposeViewController.h"
#include "platform/ui/AddPassesViewController.h"
#include "platform/ui/EventEditViewController.h"
#include "platform/ui/QenvoMailComposeViewController.h"
#include "support/HeadlessTest.h"

namespace velmo::testing {
namespace {

using Strings = std::vector<std::string>;

// These composers are driven directly as forms, so the tests need only the headless platform and
// no hosting screen or bridge.
class ComposerFormsTest : public HeadlessTest {};

// Subject and body are percent-encoded (space to %20, & to %26, newline to %0A). Empty fields are
// left out. To-addresses are joined by bare commas and keep their @ and +, while a cc address has
// its @ encoded as %40. With no recipients the address is just "mailto:".
TEST_F(ComposerFormsTest, MailGoesToTheMailProgramAsAMailtoAddress) {
    struct Case {
        Strings to, cc;
        std::string subject, body, url;
    };
    const Case cases[] = {
        {{"a@x.org"},
         {},
         "Hi there & more",
         "line1\nline2",
         "mailto:a@x.org?subject=Hi%20there%20%26%20more&body=line1%0Aline2"},
        {{"a@x.org", "b+c@y.org"}, {"d@z.org"}, "", "", "mailto:a@x.org,b+c@y.org?cc=d%40z.org"},
        {{}, {}, "", "", "mailto:"},
        // An address cannot add fields of its own.
        {{"evil?body=x@x.org"}, {}, "S", "", "mailto:evil%3Fbody%3Dx@x.org?subject=S"},
    };
    // A fresh composer for each case, so no field carries over from the case before.
    for (const Case& c : cases) {
        QenvoMailComposeViewController composer;
        composer.toRecipients = c.to;
        composer.ccRecipients = c.cc;
        composer.subject = c.subject;
        composer.body = c.body;
        EXPECT_EQ(composer.mailtoURL(), c.url);
    }

    // From here the composer is driven as a reader would, through its form fields and buttons.
    auto composer = std::make_shared<QenvoMailComposeViewController>();
    std::vector<MailComposeResult> results;
    auto record = [&](QenvoMailComposeViewController&, MailComposeResult result) {
        results.push_back(result);
    };
    composer->onFinish = record;
    // The to-text is split at commas, each piece is trimmed, and empty pieces are dropped.
    // setFieldValue answers false for "cc" and leaves the cc list untouched.
    EXPECT_TRUE(composer->setFieldValue("to", " a@x.org , ,b@y.org "));
    EXPECT_TRUE(composer->setFieldValue("subject", "Story"));
    EXPECT_FALSE(composer->setFieldValue("cc", "c@z.org"));
    EXPECT_EQ(composer->toRecipients, (Strings{"a@x.org", "b@y.org"}));
    auto form = composer->formState();
    ASSERT_EQ(form.fields.size(), 3u);
    // The form shows recipients joined by ", ", a different separator from the bare comma in the
    // address.
    EXPECT_EQ(form.fields[0].value, "a@x.org, b@y.org");
    EXPECT_TRUE(form.notes.empty());
    // There is no "save" button, so pressing it answers false. "send" hands the mailto address to
    // the platform as an external URL and reports Sent to onFinish.
    EXPECT_FALSE(composer->pressButton("save"));
    EXPECT_TRUE(composer->pressButton("send"));
    EXPECT_EQ(platform().openedExternalURLs(), Strings{"mailto:a@x.org,b@y.org?subject=Story"});
    EXPECT_EQ(results, std::vector<MailComposeResult>{MailComposeResult::Sent});

    // Attachments cannot go along: the form says so; cancelling hands nothing.
    auto withPicture = std::make_shared<QenvoMailComposeViewController>();
    // Any attachment adds one note to the form. Cancelling reports Cancelled and opens nothing, so
    // the external-URL count stays at the one from the earlier send.
    withPicture->attachments.push_back({"jpeg bytes", "image/jpeg", "photo.jpg"});
    EXPECT_EQ(withPicture->formState().notes.size(), 1u);
    withPicture->onFinish = record;
    EXPECT_TRUE(withPicture->pressButton("cancel"));
    EXPECT_EQ(results.back(), MailComposeResult::Cancelled);
    EXPECT_EQ(platform().openedExternalURLs().size(), 1u);
}

// Keeps every result in the order the composer delivers them.
class RecordingTextDelegate : public QXBMessageComposeDelegate {
  public:
    void messageComposeViewController(QXBMessageComposeViewController&,
                                      QXBMessageComposeResult result) override {
        // The composer is passed by reference and not kept; only the result is stored.
        results.push_back(result);
    }
    std::vector<QXBMessageComposeResult> results;
};

// Unlike the mail address, recipients keep '+' but have spaces encoded. The body is encoded fully,
// including ':', '/', '?' and '='. Recipients are joined by bare commas, while the form shows them
// with ", ".
TEST_F(ComposerFormsTest, TextsGoToTheSystemAsAnSmsAddress) {
    auto delegate = std::make_shared<RecordingTextDelegate>();
    auto composer = std::make_shared<QXBMessageComposeViewController>();
    composer->messageComposeDelegate = delegate;
    composer->recipients = {"555 1234", "+1 666"};
    composer->body = "See this: https://x.org/a?b=1";
    EXPECT_EQ(composer->smsURL(),
              "sms:555%201234,+1%20666?body=See%20this%3A%20https%3A%2F%2Fx.org%2Fa%3Fb%3D1");
    EXPECT_EQ(composer->formState().fields[0].value, "555 1234, +1 666");

    // The recipients text replaces the list. An empty body leaves no "?body=" part, giving the
    // bare "sms:777".
    EXPECT_TRUE(composer->setFieldValue("recipients", "777"));
    EXPECT_TRUE(composer->setFieldValue("body", ""));
    EXPECT_TRUE(composer->pressButton("send"));
    EXPECT_EQ(platform().openedExternalURLs(), Strings{"sms:777"});
    // Pressing cancel after send still reaches the delegate, so both results are recorded.
    EXPECT_TRUE(composer->pressButton("cancel"));
    EXPECT_EQ(delegate->results,
              (std::vector<QXBMessageComposeResult>{QXBMessageComposeResult::Sent,
                                                    QXBMessageComposeResult::Cancelled}));
}

// Locale and time zone are fixed first so that the date text in the notes comes out the same on
// every machine.
TEST_F(ComposerFormsTest, TheEventEditorShowsTheEventAndSavesWhatTheReaderChanged) {
    platform().device().localeIdentifier = "en_US";
    platform().device().timeZoneIdentifier = "UTC";
    auto editor = std::make_shared<ui::EventEditViewController>();
    editor->event.title = "Concert";
    // The end is 7200 seconds after the start.
    editor->event.start = 1797278400;  // 2026-12-14 20:00 UTC
    editor->event.end = 1797285600;
    editor->event.recurrence = platform::RecurrenceRule{};
    editor->event.recurrence->frequency = platform::RecurrenceFrequency::Weekly;
    std::vector<std::pair<ui::EventEditAction, std::string>> completions;
    editor->onComplete = [&](ui::EventEditViewController& screen, ui::EventEditAction action) {
        completions.emplace_back(action, screen.event.title);
    };

    auto form = editor->formState();
    ASSERT_EQ(form.fields.size(), 3u);
    EXPECT_EQ(form.fields[0].value, "Concert");
    // The notes are the start, the end and the repetition, in that order. rfind(prefix, 0) == 0 is
    // a starts-with test, so only the date part of each note is pinned down.
    ASSERT_EQ(form.notes.size(), 3u);
    EXPECT_EQ(form.notes[0].rfind("Starts Dec 14, 2026", 0), 0u) << form.notes[0];
    EXPECT_EQ(form.notes[1].rfind("Ends Dec 14, 2026", 0), 0u) << form.notes[1];
    EXPECT_EQ(form.notes[2], "Repeats every week");

    EXPECT_TRUE(editor->setFieldValue("title", "Concert in the park"));
    // Free text such as "tomorrow" is not accepted for the start.
    EXPECT_FALSE(editor->setFieldValue("start", "tomorrow"));
    // Save reports Saved with the title as changed through the form.
    EXPECT_TRUE(editor->pressButton("save"));
    // Told once: a second press finds no owner waiting.
    EXPECT_TRUE(editor->pressButton("cancel"));
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0].first, ui::EventEditAction::Saved);
    EXPECT_EQ(completions[0].second, "Concert in the park");
}

// The pass screen has no editable fields; its notes are the description, then the kind, then the
// number. "open" is not one of its buttons.
TEST_F(ComposerFormsTest, ThePassScreenSaysWhatThePassIsAndLeavesItWhenCancelled) {
    auto screen = std::make_shared<ui::AddPassesViewController>();
    screen->pass = {"pass.example.ticket", "A-17", "Concert ticket"};
    int finished = 0;
    screen->onFinish = [&](ui::AddPassesViewController&) { ++finished; };
    EXPECT_EQ(screen->formState().notes,
              (Strings{"Concert ticket", "Kind: pass.example.ticket", "Number: A-17"}));
    EXPECT_TRUE(screen->formState().fields.empty());
    EXPECT_FALSE(screen->pressButton("open"));
    EXPECT_TRUE(screen->pressButton("cancel"));
    EXPECT_EQ(finished, 1);
}

}  // namespace
}  // namespace velmo::testing
