// The page's native facilities: dialogs, leaving links, the mail and text
// composers and fetching an address, with each answer and error code.

#include <gtest/gtest.h>

#include "BridgeFixture.h"
#include "bridge/QXBMessageComposeViewController.h"
#include "bridge/QXBNativeUICommandLaunchAppOrViewInStore.h"
#include "platform/Calendar.h"
#include "platform/Files.h"
#include "platform/PassLibrary.h"
#include "platform/PercentEncoding.h"
#include "platform/ui/AddPassesViewController.h"
#include "platform/ui/EventEditViewController.h"
#include "platform/ui/QenvoMailComposeViewController.h"
#include "platform/ui/StoreProductViewController.h"
#include "support/LocalServer.h"
#include "support/TempDir.h"
#include "viewer/PackageZipWriter.h"

namespace velmo::testing {
namespace {

// The story screen is the window's root, so commands have a visible screen to present alerts and
// composers over.
class NativeUICommandsTest : public BridgeTest {
  protected:
    void SetUp() override {
        BridgeTest::SetUp();
        screen = storyScreen();
        platform().window().setRootViewController(screen);
    }

    // The page's call and every answer it got, without the queue calls.
    std::vector<std::string> call(const std::string& url) {
        // The return value is every answer the page got, including ones that arrived before this
        // call.
        navigate(*screen, url);
        return answers();
    }
    // The answers the page got since the last look.
    std::vector<std::string> answers() { return takeAnswers(*screen); }

    // Answers null when nothing is presented or when the presented screen is of another type.
    template <class Composer>
    std::shared_ptr<Composer> presentedComposer() {
        // Only the directly presented controller is looked at.
        return std::dynamic_pointer_cast<Composer>(screen->presentedViewController());
    }

    std::shared_ptr<HostScreen> screen;
};

using Answers = std::vector<std::string>;

// With no buttons given, the dialog shows a single "OK". A repeated buttons key gives the labels
// in order. The answer carries the pressed label and the request id.
TEST_F(NativeUICommandsTest, DialogAnswersThePressedLabelWithTheRequestId) {
    struct Case {
        const char* query;
        std::vector<std::string> buttons;
        const char* press;
        const char* answer;
    };
    const Case cases[] = {
        {"requestId=1&title=T&body=B",
         {"OK"},
         "OK",
         R"(Api.clientCallback( '1', '{"pressedButtonLabel":"OK","requestId":"1"}' );)"},
        {"requestId=2&buttons=Yes",
         {"Yes"},
         "Yes",
         R"(Api.clientCallback( '2', '{"pressedButtonLabel":"Yes","requestId":"2"}' );)"},
        {"requestId=3&buttons=Yes&buttons=No&buttons=Later",
         {"Yes", "No", "Later"},
         "No",
         R"(Api.clientCallback( '3', '{"pressedButtonLabel":"No","requestId":"3"}' );)"},
    };
    for (const Case& c : cases) {
        // The dialog answers only once a button is pressed.
        EXPECT_EQ(call(std::string("zz://NativeUICommand.showDialog?") + c.query), Answers{});
        auto alert = host().currentAlert();
        ASSERT_TRUE(alert) << c.query;
        EXPECT_EQ(alert->buttons, c.buttons);
        // No button is marked as cancel, even for a single-button dialog.
        EXPECT_FALSE(alert->cancelButtonIndex);
        ASSERT_TRUE(host().pressAlertButton(c.press));
        runUntilIdle();
        EXPECT_EQ(answers(), Answers{c.answer}) << c.query;
    }
    // Each pressed dialog is dismissed, so none is left after the loop.
    EXPECT_EQ(host().currentAlert(), nullptr);
}

// A missing url and an empty one both give code 7. Otherwise a leaving-the-app alert with Proceed
// and Cancel is shown, and either press answers null. Only Proceed opens the address.
TEST_F(NativeUICommandsTest, ExternalLinkAnswersNullEitherWayAndOnlyProceedOpens) {
    EXPECT_EQ(
        call("zz://NativeUICommand.openExternalLink?requestId=1"),
        Answers{R"(Api.clientErrorCallback( '1', '{"code":7,"message":"Missing param: url"}' );)"});
    EXPECT_EQ(
        call("zz://NativeUICommand.openExternalLink?requestId=2&url="),
        Answers{R"(Api.clientErrorCallback( '2', '{"code":7,"message":"Missing param: url"}' );)"});

    for (const char* button : {"Cancel", "Proceed"}) {
        // The url value is percent-decoded before it is shown or opened.
        call("zz://NativeUICommand.openExternalLink?requestId=3&url=https%3A%2F%2Fexample.com%2Fa");
        auto alert = host().currentAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message,
                  "You are now leaving the app. This link will take you to an external page.");
        EXPECT_EQ(alert->buttons, (std::vector<std::string>{"Proceed", "Cancel"}));
        ASSERT_TRUE(host().pressAlertButton(button));
        runUntilIdle();
        EXPECT_EQ(answers(), Answers{"Api.clientCallback( '3', null );"}) << button;
    }
    EXPECT_EQ(platform().openedExternalURLs(), std::vector<std::string>{"https://example.com/a"});

    // A script address is confirmed like any other but never leaves.
    call("zz://NativeUICommand.openExternalLink?requestId=4&url=javascript%3Aalert(1)");
    ASSERT_TRUE(host().pressAlertButton("Proceed"));
    runUntilIdle();
    EXPECT_EQ(answers(), Answers{"Api.clientCallback( '4', null );"});
    EXPECT_EQ(platform().openedExternalURLs().size(), 1u);
}

// Sent answers null, Cancelled gives code 2, and Failed gives code 1. Each time the composer is
// dismissed afterwards. Without a recipients key the composer gets an empty list.
TEST_F(NativeUICommandsTest, TextComposerGetsTheRecipientsAndAnswersByResult) {
    struct Case {
        const char* query;
        std::vector<std::string> recipients;
        QXBMessageComposeResult result;
        const char* answer;
    };
    const Case cases[] = {
        {"recipients=555&body=hi",
         {"555"},
         QXBMessageComposeResult::Sent,
         "Api.clientCallback( '1', null );"},
        {"recipients=555&recipients=666",
         {"555", "666"},
         QXBMessageComposeResult::Cancelled,
         R"(Api.clientErrorCallback( '1', '{"code":2,"message":"User cancelled"}' );)"},
        {"body=hi",
         {},
         QXBMessageComposeResult::Failed,
         R"(Api.clientErrorCallback( '1', '{"code":1,"message":"Failed"}' );)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(call(std::string("zz://NativeUICommand.sendSMS?requestId=1&") + c.query),
                  Answers{});
        auto composer = presentedComposer<QXBMessageComposeViewController>();
        ASSERT_TRUE(composer) << c.query;
        EXPECT_EQ(composer->recipients, c.recipients);
        // finish stands in for the reader's choice in the composer.
        composer->finish(c.result);
        runUntilIdle();
        EXPECT_EQ(answers(), Answers{c.answer}) << c.query;
        EXPECT_EQ(screen->presentedViewController(), nullptr);
    }

    // With the composer unavailable, the call fails at once with code 4 and presents nothing.
    platform().device().textComposer = platform::TextComposer::Unavailable;
    EXPECT_EQ(
        call("zz://NativeUICommand.sendSMS?requestId=2&recipients=555"),
        Answers{
            R"(Api.clientErrorCallback( '2', '{"code":4,"message":"Feature not supported"}' );)"});
}

// The body is percent-decoded and flagged as HTML. Sent, Saved and Cancelled all answer null; only
// Failed is an error, with code 1.
TEST_F(NativeUICommandsTest, MailComposerGetsTheMessageAndAnswersByResult) {
    struct Case {
        MailComposeResult result;
        const char* answer;
    };
    const Case cases[] = {
        {MailComposeResult::Sent, "Api.clientCallback( '1', null );"},
        {MailComposeResult::Saved, "Api.clientCallback( '1', null );"},
        {MailComposeResult::Cancelled, "Api.clientCallback( '1', null );"},
        {MailComposeResult::Failed,
         R"(Api.clientErrorCallback( '1', '{"code":1,"message":"Unable to send email. Please try again."}' );)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            call(
                "zz://"
                "NativeUICommand.sendEmail?requestId=1&subject=S&to=a%40x&body=%3Cb%3Eb%3C%2Fb%3E"),
            Answers{});
        auto composer = presentedComposer<QenvoMailComposeViewController>();
        ASSERT_TRUE(composer);
        EXPECT_EQ(composer->subject, "S");
        EXPECT_EQ(composer->toRecipients, std::vector<std::string>{"a@x"});
        EXPECT_EQ(composer->body, "<b>b</b>");
        EXPECT_TRUE(composer->bodyIsHTML);
        composer->finish(c.result);
        runUntilIdle();
        EXPECT_EQ(answers(), Answers{c.answer});
        EXPECT_EQ(screen->presentedViewController(), nullptr);
    }

    // A mail setup that is not configured and one that is unavailable give the same code-4 answer,
    // before any composer is shown.
    for (auto state :
         {platform::MailComposer::NotConfigured, platform::MailComposer::Unavailable}) {
        platform().device().mailComposer = state;
        EXPECT_EQ(
            call("zz://NativeUICommand.sendEmail?requestId=2"),
            Answers{
                R"(Api.clientErrorCallback( '2', '{"code":4,"message":"Unable to send email. Please visit your iPhone / iPod Touch Settings to configure your email."}' );)"});
    }
}

// Authorization is granted first, so each case fails at the argument checks. A missing event key
// and a repeated one read the same. Broken JSON and JSON that is not a dictionary have messages of
// their own.
TEST_F(NativeUICommandsTest, CalendarEventArgumentErrors) {
    struct Case {
        const char* query;
        const char* message;
    };
    const Case cases[] = {
        {"", "Missing event parameter."},
        {"&event=a&event=b", "Missing event parameter."},
        {"&event=%7Bnope", "Unable to parse event data."},
        {"&event=%5B1%5D", "Param event was not a dictionary"},
    };
    platform::CalendarStore::shared().setAuthorization(platform::CalendarAuthorization::Authorized);
    for (const Case& c : cases)
        EXPECT_EQ(
            call(std::string("zz://NativeUICommand.createCalendarEvent?requestId=1") + c.query),
            Answers{std::string(R"(Api.clientErrorCallback( '1', '{"code":7,"message":")") +
                    c.message + R"("}' );)"})
            << c.query;
}

// Cancelling and deleting in the editor both give code 2. Only saving answers null and adds an
// event to the store, so the store's count goes 0, 0, 1. The event given without an end opens with
// the hour-long default.
TEST_F(NativeUICommandsTest, CalendarEventIsAskedForThenEditedAndSavedOrCancelled) {
    auto& store = platform::CalendarStore::shared();
    const std::string url =
        "zz://NativeUICommand.createCalendarEvent?requestId=1&event=%7B%22start%22%3A%222013-05-"
        "20T10%3A00%3A00Z%22%2C%22summary%22%3A%22Match%22%7D";
    struct Case {
        ui::EventEditAction action;
        const char* answer;
        std::size_t saved;
    };
    const Case cases[] = {
        {ui::EventEditAction::Canceled,
         R"(Api.clientErrorCallback( '1', '{"code":2,"message":"User cancelled."}' );)", 0},
        {ui::EventEditAction::Deleted,
         R"(Api.clientErrorCallback( '1', '{"code":2,"message":"User cancelled."}' );)", 0},
        {ui::EventEditAction::Saved, "Api.clientCallback( '1', null );", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(call(url), Answers{});
        // The first request asks for the calendar; the reader grants it.
        EXPECT_EQ(store.authorization(), platform::CalendarAuthorization::Authorized);
        auto editor = presentedComposer<ui::EventEditViewController>();
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->event.title, "Match");
        EXPECT_EQ(editor->event.end - editor->event.start, 3600);
        editor->complete(c.action);
        runUntilIdle();
        EXPECT_EQ(answers(), Answers{c.answer});
        EXPECT_EQ(screen->presentedViewController(), nullptr);
        EXPECT_EQ(store.events().size(), c.saved);
    }
    // The saved event also reaches the store's file, in calendar text with CRLF line ends.
    auto file = platform::files::read(platform::CalendarStore::filePath());
    ASSERT_TRUE(file);
    EXPECT_NE(file->find("SUMMARY:Match\r\n"), std::string::npos) << *file;
}

// When the reader refuses access, the editor still opens. The failure, code 1, comes only when
// saving, and nothing is stored.
TEST_F(NativeUICommandsTest, CalendarRefusedByTheReaderFailsAtTheSave) {
    auto& store = platform::CalendarStore::shared();
    store.setAnswerWhenAsked(false);
    call("zz://NativeUICommand.createCalendarEvent?requestId=1&event=%7B%7D");
    auto editor = presentedComposer<ui::EventEditViewController>();
    ASSERT_TRUE(editor);
    editor->complete(ui::EventEditAction::Saved);
    runUntilIdle();
    EXPECT_EQ(
        answers(),
        Answers{
            R"(Api.clientErrorCallback( '1', '{"code":1,"message":"No access to the calendar."}' );)"});
    EXPECT_TRUE(store.events().empty());
}

// No key, an empty object and a value that is not JSON each give an error. When an
// installed-application address is given and the system opens it, the call answers null and never
// fetches the store address.
TEST_F(NativeUICommandsTest, LaunchAppOrStoreArgumentErrorsAndTheInstalledApplication) {
    struct Case {
        const char* query;
        const char* answer;
    };
    const Case cases[] = {
        {"",
         R"(Api.clientErrorCallback( '1', '{"code":7,"message":"Missing iTunes store key"}' );)"},
        {"&iTunes=%7B%7D",
         R"(Api.clientErrorCallback( '1', '{"code":7,"message":"Both store_key and installed_key missing from iTunes store key"}' );)"},
        {"&iTunes=nope",
         R"(Api.clientErrorCallback( '1', '{"message":"The iTunes store key is not a JSON object.","code":1}' );)"},
        // An installed application the system can open is opened; the store
        // address is not followed.
        {"&iTunes=%7B%22installedKey%22%3A%22https%3A%2F%2Fapp.example%2Fopen%22%2C%22storeKey%22%"
         "3A%22http%3A%2F%2F127.0.0.1%3A1%2Fx%22%7D",
         "Api.clientCallback( '1', null );"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            call(std::string("zz://NativeUICommand.launchAppOrViewInStore?requestId=1") + c.query),
            Answers{c.answer})
            << c.query;
    // Only the installed-application address was opened across all four cases.
    EXPECT_EQ(platform().openedExternalURLs(),
              std::vector<std::string>{"https://app.example/open"});
}

// The store address is followed through the server's redirect. The product identifier is the
// digits after "id" in the final path, read without regard to letter case: "ID987" gives "987".
TEST_F(NativeUICommandsTest, StoreAddressEndsInTheProductSheetOnNewSystems) {
    LocalServer store([](httplib::Server& s) {
        s.Get("/go", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("http://store.velmo.example/app/velmo/id123456789?mt=8");
        });
    });
    const std::string url =
        "zz://NativeUICommand.launchAppOrViewInStore?requestId=1&iTunes=" +
        platform::percentEncodeQueryValue(R"({"storeKey":")" + store.url("/go") + R"("})");
    EXPECT_EQ(QXBNativeUICommandLaunchAppOrViewInStore::productIdentifier(
                  "http://localhost/app/x/ID987?mt=8"),
              "987");

    navigate(*screen, url);
    // The sheet appears only after the redirect is fetched, so the test waits for it with a limit
    // of 10.
    runUntil([&] { return screen->presentedViewController() != nullptr; }, 10);
    auto sheet = std::dynamic_pointer_cast<ui::StoreProductViewController>(
        screen->presentedViewController());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->productIdentifier(), "123456789");
    // No answer is sent while the sheet is up; it comes when the reader presses done.
    EXPECT_EQ(answers(), Answers{});
    ASSERT_TRUE(sheet->pressButton("done"));
    runUntilIdle();
    EXPECT_EQ(answers(), Answers{"Api.clientCallback( '1', null );"});

    // Before system 6.0 the final address is opened instead.
    platform().device().systemVersion = "5.1";
    navigate(*screen, url);
    runUntil(
        [&] {
            for (const auto& script : screen->view->scripts())
                if (script.starts_with("Api.client"))
                    return true;
            return false;
        },
        10);
    EXPECT_EQ(answers(), Answers{"Api.clientCallback( '1', null );"});
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_EQ(platform().openedExternalURLs(),
              std::vector<std::string>{"http://store.velmo.example/app/velmo/id123456789?mt=8"});
}

// A zip of the named texts, as bytes.
std::string zipOf(const std::vector<std::pair<std::string, std::string>>& files) {
    // Each name and content pair becomes one entry. The zip is written under a temporary directory
    // and read back, giving an empty string if the read fails.
    std::vector<ZipEntry> entries;
    for (const auto& [name, bytes] : files)
        entries.push_back(ZipEntry{name, bytes, std::nullopt, std::nullopt});
    TempDir dir;
    std::string path = dir.path() + "/a.zip";
    EXPECT_TRUE(writeZipArchive(path, entries));
    return platform::files::read(path).value_or("");
}

// The first pass has pass.json, manifest.json and signature. The other has only pass.json, and is
// refused like the HTML page. Its serial number contains "/" and "..", to check how the saved file
// is named.
TEST_F(NativeUICommandsTest, AddPassOffersOnlyAValidPassAndAnswersWhenTheReaderLeaves) {
    const std::string pass = zipOf(
        {{"pass.json", R"({"passTypeIdentifier":"pass.example.ticket","serialNumber":"A1/../x"})"},
         {"manifest.json", "{}"},
         {"signature", "sig"}});
    const std::string unsigned_ =
        zipOf({{"pass.json", R"({"passTypeIdentifier":"p","serialNumber":"1"})"}});
    LocalServer server([&](httplib::Server& s) {
        s.Get("/ticket.pkpass", [&](const httplib::Request&, httplib::Response& res) {
            res.set_content(pass, "application/vnd.apple.pkpass");
        });
        s.Get("/unsigned.pkpass", [&](const httplib::Request&, httplib::Response& res) {
            res.set_content(unsigned_, "application/vnd.apple.pkpass");
        });
        s.Get("/page.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>not a pass</html>", "text/html");
        });
        s.Get("/gone", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    });
    // Waits until the command either presents a screen or sends the page an answer, whichever
    // comes first.
    auto fetch = [&](const std::string& query) {
        navigate(*screen, "zz://PassbookCommand.addPass?requestId=1" + query);
        runUntil(
            [&] {
                if (screen->presentedViewController())
                    return true;
                for (const auto& script : screen->view->scripts())
                    if (script.starts_with("Api.client"))
                        return true;
                return false;
            },
            10);
        return answers();
    };

    // With the pass library unavailable, the answer is code 4 with no message, and nothing is
    // downloaded into an offer.
    platform().device().passLibraryAvailable = false;
    EXPECT_EQ(fetch("&url=" + platform::percentEncodeQueryValue(server.url("/ticket.pkpass"))),
              Answers{R"(Api.clientErrorCallback( '1', '{"code":4}' );)"});
    platform().device().passLibraryAvailable = true;
    struct Case {
        std::string query;
        const char* answer;
    };
    const Case cases[] = {
        {"", R"(Api.clientErrorCallback( '1', '{"message":"Missing url parameter","code":1}' );)"},
        {"&url=" + platform::percentEncodeQueryValue(server.url("/page.html")),
         R"(Api.clientErrorCallback( '1', '{"message":"Invalid pass downloaded","code":1}' );)"},
        {"&url=" + platform::percentEncodeQueryValue(server.url("/unsigned.pkpass")),
         R"(Api.clientErrorCallback( '1', '{"message":"Invalid pass downloaded","code":1}' );)"},
        {"&url=" + platform::percentEncodeQueryValue(server.url("/gone")),
         R"(Api.clientErrorCallback( '1', '{"message":"HTTP Error","http_code":404,"code":1}' );)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fetch(c.query), Answers{c.answer}) << c.query;

    // The pass is offered twice: declined, then added. Both answer null when the screen leaves,
    // but only the added one is stored.
    for (bool added : {false, true}) {
        EXPECT_EQ(fetch("&url=" + platform::percentEncodeQueryValue(server.url("/ticket.pkpass"))),
                  Answers{});
        auto offer = std::dynamic_pointer_cast<ui::AddPassesViewController>(
            screen->presentedViewController());
        ASSERT_TRUE(offer);
        EXPECT_EQ(offer->pass.serialNumber, "A1/../x");
        offer->finish(added);
        runUntilIdle();
        EXPECT_EQ(answers(), Answers{"Api.clientCallback( '1', null );"});
        EXPECT_EQ(screen->presentedViewController(), nullptr);
    }
    auto& library = platform::PassLibrary::shared();
    ASSERT_EQ(library.passFiles().size(), 1u);
    // Each "/" in the serial number becomes "_" in the file name, so "A1/../x" is saved as
    // "A1_.._x" and stays in the Passes directory.
    EXPECT_TRUE(library.passFiles()[0].ends_with("/Passes/pass.example.ticket-A1_.._x.pkpass"))
        << library.passFiles()[0];
    // The stored file is byte for byte what the server sent.
    EXPECT_EQ(platform::files::read(library.passFiles()[0]), pass);
}

// One server with a plain-text body, a 404 and a 500, so status handling can be told apart from
// body handling.
class GetURLTest : public NativeUICommandsTest {
  protected:
    LocalServer server{[](httplib::Server& s) {
        s.Get("/text", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("a b'c", "text/plain");
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("<html>not here</html>", "text/html");
        });
        s.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("oops", "text/plain");
        });
    }};

    std::vector<std::string> fetch(const std::string& query) {
        navigate(*screen, "zz://NativeUICommand.getURL?requestId=1" + query);
        // Waits for a second script: first the queue call, then the answer.
        runUntil([&] { return screen->view->scripts().size() > 1; }, 10);
        return answers();
    }
};

// The body is percent-encoded before being placed between single quotes, so "a b'c" becomes
// "a%20b%27c". Any status outside success gives code 8 with http_code, and the body is not sent.
TEST_F(GetURLTest, AnswersTheBodyOnlyForASuccessfulStatus) {
    EXPECT_EQ(fetch("&url=" + server.url("/text")),
              Answers{"Api.clientCallback( '1', 'a%20b%27c' );"});
    EXPECT_EQ(
        fetch("&url=" + server.url("/missing")),
        Answers{
            R"(Api.clientErrorCallback( '1', '{"code":8,"message":"HTTP Error","http_code":404}' );)"});
    EXPECT_EQ(
        fetch("&url=" + server.url("/broken")),
        Answers{
            R"(Api.clientErrorCallback( '1', '{"code":8,"message":"HTTP Error","http_code":500}' );)"});
}

// A missing url and a repeated one both give code 7. A file address is refused as a failed request
// with code 8, and no file content reaches the page.
TEST_F(GetURLTest, RefusedAddressesAndMissingArguments) {
    EXPECT_EQ(
        fetch(""),
        Answers{
            R"(Api.clientErrorCallback( '1', '{"code":7,"message":"Missing url parameter."}' );)"});
    EXPECT_EQ(
        fetch("&url=a&url=b"),
        Answers{
            R"(Api.clientErrorCallback( '1', '{"code":7,"message":"Missing url parameter."}' );)"});
    // Only http and https are fetched: a local file is a failed request.
    auto local = fetch("&url=file%3A%2F%2F%2Fetc%2Fpasswd");
    ASSERT_EQ(local.size(), 1u);
    EXPECT_TRUE(local[0].starts_with(R"(Api.clientErrorCallback( '1', '{"code":8,)")) << local[0];
    EXPECT_EQ(local[0].find("root:"), std::string::npos);

    // While offline, even the call with no url answers "Network not reachable.", so reachability
    // is checked before the arguments.
    platform().setOffline(true);
    for (const char* query : {"", "&url=http%3A%2F%2F127.0.0.1%2F"})
        EXPECT_EQ(
            fetch(query),
            Answers{
                R"(Api.clientErrorCallback( '1', '{"message":"Network not reachable.","code":1}' );)"});
}

}  // namespace
}  // namespace velmo::testing
