// Mail to me: the address check, the stored address, the composer (or the
// desktop's mail handler) and the alerts of each way it can end.

#include <gtest/gtest.h>

#include "ReadLaterFixture.h"
#include "platform/ui/QenvoMailComposeViewController.h"
#include "sharing/EmailMeManager.h"
#include "sharing/EmailMeSettingsViewController.h"
#include "sharing/EmailMeUserDefaults.h"

namespace velmo::testing {
namespace {

// Relies on root_, front, expectAlert, advance and the host from ReadLaterTest.
class EmailMeTest : public ReadLaterTest {
  protected:
    // Makes a new manager on root_ for each call. The subject holds an ampersand and "bcc=", which
    // a raw mailto URL would read as a separate field. runUntilIdle returns once whatever screen
    // or alert the send opens is up.
    std::shared_ptr<EmailMeManager> send(std::vector<MailAttachment> attachments = {}) {
        auto manager = std::make_shared<EmailMeManager>(root_);
        manager->setSubject("Velmo: Storm &bcc=evil@x.test");
        manager->setBody("<p>Rain & wind</p>");
        manager->setAttachments(std::move(attachments));
        manager->sendEmail();
        runUntilIdle();
        return manager;
    }
};

TEST_F(EmailMeTest, AddressCheck) {
    // The cases need a local part, an "@", a dot in the domain and a last part of at most four
    // letters, with no spaces. Letter case does not matter.
    const std::vector<std::pair<std::string, bool>> cases{
        {"reader@example.com", true},
        {"READER@EXAMPLE.COM", true},
        {"first.last-1%x@mail.example.info", true},
        {"reader@example", false},         // no dot after the "@"
        {"reader@example.museum", false},  // last part over four letters
        {"reader example@example.com", false},
        {"@example.com", false},
        {"", false},
    };
    for (const auto& [address, valid] : cases)
        EXPECT_EQ(EmailMeSettingsViewController::isValidAddress(address), valid) << address;
}

TEST_F(EmailMeTest, MailtoEncodesEveryField) {
    // Subject and body are fully percent-encoded, dots included, so "x.test" becomes "x%2Etest".
    // The address keeps its "@" but each "%" in it becomes "%25": "a%26cc" turns into "a%2526cc"
    // and cannot decode into an extra field.
    EXPECT_EQ(EmailMeManager::mailtoURL("me@example.com", "Storm &bcc=evil@x.test", "<p>a b</p>?&"),
              "mailto:me@example.com?subject=Storm%20%26bcc%3Devil%40x%2Etest"
              "&body=%3Cp%3Ea%20b%3C%2Fp%3E%3F%26");
    EXPECT_EQ(EmailMeManager::mailtoURL("a%26cc%3Dx@example.com", "", ""),
              "mailto:a%2526cc%253Dx@example.com?subject=&body=");
}

// With no stored address, the first send opens the address screen. An invalid entry alerts and
// stores nothing. A valid one is stored as typed, with its case kept, and the composer follows.
TEST_F(EmailMeTest, FirstMailAsksForTheAddressThenComposes) {
    auto manager = send();
    auto settings = front<EmailMeSettingsViewController>();
    ASSERT_TRUE(settings);
    auto buttonNames = [&] {
        std::vector<std::string> names;
        for (const auto& button : settings->buttons())
            names.push_back(button.name);
        return names;
    };
    // Before any address is typed, close is the only button listed.
    EXPECT_EQ(buttonNames(), std::vector<std::string>{"close"});

    settings->setFieldValue("address", "not an address");
    ASSERT_TRUE(settings->pressButton("save"));
    runUntilIdle();
    expectAlert("", "The specified email address is invalid. Please try again.");
    EXPECT_EQ(EmailMeUserDefaults::emailMeAddress(), "");
    EXPECT_EQ(front<EmailMeSettingsViewController>(), settings);

    settings->setFieldValue("address", "Reader@Example.COM");
    ASSERT_TRUE(settings->pressButton("save"));
    runUntilIdle();
    EXPECT_EQ(EmailMeUserDefaults::emailMeAddress(), "Reader@Example.COM");
    // Saved: the same address cannot be saved again.
    EXPECT_EQ(buttonNames(), std::vector<std::string>{"close"});

    auto composer = front<QenvoMailComposeViewController>();
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->toRecipients, std::vector<std::string>{"Reader@Example.COM"});
    EXPECT_EQ(composer->subject, "Velmo: Storm &bcc=evil@x.test");
    // The "&bcc=" in the subject stays literal text and adds no blind copy.
    EXPECT_TRUE(composer->bccRecipients.empty());
    EXPECT_TRUE(composer->bodyIsHTML);

    composer->finish(MailComposeResult::Failed);
    runUntilIdle();
    expectAlert("", "Unable to send email. Please try again.");
    // One second after the failure alert, nothing is presented and the manager reports itself
    // inactive.
    advance(1);
    EXPECT_TRUE(host().presentedChain().empty());
    EXPECT_FALSE(manager->isActive());
}

// With no composer, the mail goes to the external mail handler as one mailto URL. The colon after
// "Velmo" becomes %3A like every other reserved sign.
TEST_F(EmailMeTest, WithoutAComposerTheMailHandlerGetsAnEncodedAddress) {
    EmailMeUserDefaults::setEmailMeAddress("me@example.com");
    platform().device().mailComposer = platform::MailComposer::Unavailable;
    send();
    ASSERT_EQ(platform().openedExternalURLs().size(), 1u);
    EXPECT_EQ(platform().openedExternalURLs().back(),
              "mailto:me@example.com?subject=Velmo%3A%20Storm%20%26bcc%3Devil%40x%2Etest"
              "&body=%3Cp%3ERain%20%26%20wind%3C%2Fp%3E");

    // Attachments cannot go through an address.
    send({{"bytes", "image/png", "a.png"}});
    expectAlert("", "You must update your iPhone OS to 3.0 to use this feature.");
    // The attachment case alerts and opens nothing: the count of external URLs stays at one.
    EXPECT_EQ(platform().openedExternalURLs().size(), 1u);

    // A composer that is not configured gets its own alert, and nothing is left presented.
    platform().device().mailComposer = platform::MailComposer::NotConfigured;
    send();
    expectAlert("",
                "Unable to send email. Please visit your iPhone / iPod Touch Settings to "
                "configure your email.");
    EXPECT_TRUE(host().presentedChain().empty());
}

}  // namespace
}  // namespace velmo::testing
