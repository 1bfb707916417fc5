// The desktop reader end to end, under a virtual display: one reader
// process per device size carries every check, since starting WebKit is the
// slow part.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include "desktop/DesktopSession.h"
#include "platform/Json.h"

namespace velmo::testing {
namespace {

// A page that speaks the bridge's page side: it records what the bridge
// sends it and asks the echo command for an answer once loaded.
constexpr const char* kBridgePage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><script>
window.received = [];
window.Api = {
  queueReady: function () { received.push('ready'); },
  clientCallback: function (id, payload) { received.push('answer ' + id + ' ' + payload); },
  clientErrorCallback: function (id, payload) { received.push('error ' + id); }
};
window.addEventListener('load', function () {
  window.location.href = 'zz://Automation.echo?requestId=7&text=hello%20desk';
});
</script><style>body{font:20px sans-serif;background:#fff6e0;color:#123}</style></head>
<body><h1 id="headline">Bridge page</h1><p>Answered through the command bridge.</p></body></html>
)";

// The headline the content database holds for a story's digest.
std::optional<std::string> storedHeadline(const std::string& dataDir, const std::string& digest) {
    namespace fs = std::filesystem;
    // The error_code overload keeps a missing Documents folder from throwing: the loop then sees
    // no entries and the function answers none.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(fs::path(dataDir) / "Documents", error)) {
        std::string name = entry.path().filename().string();
        // Only files whose name contains "content" and that end in ".db" are opened, and each is
        // queried in turn until one holds the digest.
        if (name.find("content") == std::string::npos || entry.path().extension() != ".db")
            continue;
        // Each database is opened read-only, so the test cannot change what the running reader has
        // stored.
        sqlite3* db = nullptr;
        std::optional<std::string> title;
        if (sqlite3_open_v2(entry.path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT title FROM content_items WHERE digest = ?", -1,
                                   &statement, nullptr) == SQLITE_OK) {
                // SQLITE_TRANSIENT makes SQLite take its own copy of the digest text, so the
                // binding does not depend on the string's lifetime.
                sqlite3_bind_text(statement, 1, digest.c_str(), -1, SQLITE_TRANSIENT);
                // Only the first matching row is read, and a NULL title leaves `title` empty, so
                // that file counts as not holding the story.
                if (sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0))
                    title = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            }
            // Finalize runs whether or not the prepare succeeded; SQLite accepts a null statement
            // here.
            sqlite3_finalize(statement);
        }
        // Close also runs when the open failed, since SQLite can hand back a handle even then.
        sqlite3_close(db);
        // The first file that yields a title ends the search; the rest are not opened.
        if (title)
            return title;
    }
    return std::nullopt;
}

class DesktopReaderTest : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override { VELMO_SKIP_WITHOUT_DISPLAY(); }
};

TEST_P(DesktopReaderTest, StartsOpensPagesAndAnswersTheBridge) {
    // One reader per test and device: the same test body runs once as "phone" and once as
    // "tablet".
    DesktopSession reader(GetParam());
    ASSERT_TRUE(reader.started()) << reader.failure();
    ASSERT_TRUE(isDone(reader.command({{"do", "launch"}}))) << reader.transcript();

    // The start: loading screen, download from the sample backend, main screen.
    auto up = reader.waitForState(mainScreenUp, 90);
    // Stops here if the stack's bottom is not the main screen, or something is still presented
    // over it, within 90 seconds.
    ASSERT_TRUE(up) << reader.transcript();
    bool loadingShown = false, downloaded = false;
    // Scans every event read so far, including those read while waiting for the main screen, for
    // the loading screen's presentation and the request for the config database.
    for (const auto& event : reader.events()) {
        loadingShown |= event.get("event") == Value("presented") &&
                        event.get("screen") == Value("VelmoLoadingViewController");
        const std::string* url = event.get("url").string();
        // Both flags are ORed across all events, so it is enough that each kind appears at least
        // once, in any order.
        downloaded |= event.get("event") == Value("request") && url &&
                      url->find("/config/Velmo.db") != std::string::npos;
    }
    EXPECT_TRUE(loadingShown) << reader.transcript();
    EXPECT_TRUE(downloaded) << reader.transcript();

    // A real page in a web screen, whose bridge call is answered.
    std::string page = reader.directory().file("bridge.html");
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before the reader is told to open it.
    std::ofstream(page) << kBridgePage;
    ASSERT_TRUE(isDone(reader.command({{"do", "open-page"}, {"url", "file://" + page}})))
        << reader.transcript();
    // The predicate ignores the state it is given and asks the page itself; between tries
    // waitForState lets the reader run for a quarter second.
    auto answered = reader.waitForState(
        [&](const Dictionary&) {
            // `|| []` gives "[]" before the page's script has defined `received`, so an early poll
            // fails the check instead of erroring.
            auto received = reader.eval("JSON.stringify(window.received || [])");
            // The text is what the page's clientCallback records for request 7 with the payload
            // decoded from the echo URL's `text` parameter.
            return received && received->find("answer 7 hello desk") != std::string::npos;
        },
        60);
    ASSERT_TRUE(answered) << reader.transcript();
    EXPECT_EQ(reader.eval("document.getElementById('headline').textContent"), "Bridge page")
        << "the refused bridge navigation must leave the page as it was";
    EXPECT_EQ(reader.eval("location.href"), "file://" + page);
    // Each of these, undefined, null and a thrown error, is expected to come back as a done
    // command with an empty string, not as a failed command or none.
    EXPECT_EQ(reader.eval("undefined"), "");
    EXPECT_EQ(reader.eval("null"), "");
    EXPECT_EQ(reader.eval("(function () { throw new Error('x'); })()"), "");
    // The state that satisfied the wait above reports the front page's URL and whether it is still
    // loading.
    const Dictionary* shown = answered->get("page").dictionary();
    ASSERT_TRUE(shown) << reader.transcript();
    EXPECT_EQ(shown->get("url"), Value("file://" + page));
    EXPECT_EQ(shown->get("loading"), Value(false));

    bool answerScript = false;
    for (const auto& event : reader.eventsNamed("script")) {
        const std::string* text = event.get("script").string();
        // The reader answers the page by running a script; the '7' is the requestId the page put
        // in its bridge URL.
        answerScript |= text && text->starts_with("Api.clientCallback( '7'");
    }
    EXPECT_TRUE(answerScript) << "the answer went to the page as a script: " << reader.transcript();

    auto picture =
        reader.command({{"do", "screenshot"}, {"path", reader.directory().file("page.png")}});
    ASSERT_TRUE(isDone(picture)) << reader.transcript();
    EXPECT_EQ(picture.get("of"), Value("page"));
    // The colour count reported with the snapshot must exceed two for the page to count as drawn.
    EXPECT_GT(picture.get("colours").intValue(), 2) << "the page snapshot is blank";
    // WebKit hands the window its first frame of the page a little later
    // than its own snapshot is ready.
    Dictionary window;
    // Up to 20 tries, each letting the reader run half a second, so the window gets about ten
    // seconds to show the page; a failed command or a drawn window ends the loop early.
    for (int attempt = 0; attempt < 20; ++attempt) {
        window = reader.command({{"do", "screenshot"},
                                 {"of", "window"},
                                 {"path", reader.directory().file("window.png")}});
        if (!isDone(window) || window.get("colours").intValue() > 2)
            break;
        reader.command({{"do", "advance"}, {"seconds", 0.5}});
    }
    ASSERT_TRUE(isDone(window)) << reader.transcript();
    EXPECT_GT(window.get("colours").intValue(), 2) << "the window does not show the page";
    // The window's width depends on the device: 768 for "tablet", 320 for "phone".
    EXPECT_EQ(window.get("width"), Value(GetParam() == "tablet" ? 768 : 320));

    // Back to the main screen.
    ASSERT_TRUE(isDone(reader.command({{"do", "back"}}))) << reader.transcript();
    // Waits up to ten seconds for the web screen to leave the front after "back".
    auto back = reader.waitForState(
        [](const Dictionary& state) { return state.get("front") != Value("AutomationPage"); }, 10);
    EXPECT_TRUE(back) << reader.transcript();
    ASSERT_TRUE(isDone(reader.command({{"do", "quit"}}, std::chrono::seconds(60))));
}

// The story viewer: a story of the main screen's list opens in the
// template, its data answered through the bridge.
TEST_P(DesktopReaderTest, OpensAStoryInTheTemplate) {
    DesktopSession reader(GetParam());
    ASSERT_TRUE(reader.started()) << reader.failure();
    ASSERT_TRUE(isDone(reader.command({{"do", "launch"}}))) << reader.transcript();
    auto up = reader.waitForState(mainScreenUp, 90);
    ASSERT_TRUE(up) << reader.transcript();
    // Clears the first-use screens laid over the list before the list is read.
    reader.backToMainScreen();
    auto listed = reader.waitForStories();
    ASSERT_TRUE(listed) << "the main screen shows no story list\n" << reader.transcript();

    // waitForStories only answers a state for which firstStoryRow has a value, so this dereference
    // and the array index below hold.
    int index = *firstStoryRow(*listed);
    const Value& story = (*listed->get("rows").array())[static_cast<std::size_t>(index)];
    // firstStoryRow only picks rows whose digest is a string.
    std::string digest = *story.dictionary()->get("digest").string();
    // The expected headline is read from the reader's own content database in its data directory,
    // not from the list row.
    auto headline = storedHeadline(reader.dataDirectory(), digest);
    ASSERT_TRUE(headline) << "no stored story with digest " << digest;

    // Counting the script events now lets the check below look only at scripts run after the tap.
    std::size_t scriptsBefore = reader.eventsNamed("script").size();
    ASSERT_TRUE(isDone(reader.command({{"do", "tap-row"}, {"row", index}}))) << reader.transcript();
    auto rendered = reader.waitForState(
        [&](const Dictionary& state) {
            if (!state.get("page").dictionary())
                return false;
            // `document.body` can be null while the template is still loading; the empty string
            // then fails the search for the headline.
            auto text = reader.eval("document.body ? document.body.innerText : ''");
            return text && text->find(*headline) != std::string::npos;
        },
        60);
    ASSERT_TRUE(rendered) << "the template did not show \"" << *headline << "\"\n"
                          << reader.transcript();

    // Its pictures come from the backend the reader was started with (on a
    // port of its own), not from the shipped address the story names.
    auto pictures = reader.waitForState(
        [&](const Dictionary&) {
            // The script answers "total/loaded", where loaded images are complete with a non-zero
            // natural width.
            auto counts = reader.eval(
                "(() => { const all = Array.from(document.images); return all.length + '/' + "
                "all.filter(i => i.complete && i.naturalWidth > 0).length; })()");
            // "5/5" passes: at least three characters, not starting with '0', and both sides
            // equal; "0/0" fails on the leading zero, and "5/4" fails the comparison.
            return counts && counts->size() >= 3 && counts->front() != '0' &&
                   counts->substr(0, counts->find('/')) == counts->substr(counts->find('/') + 1);
        },
        20);
    // On failure, each image's source and natural width are listed, showing which address an
    // unloaded picture came from.
    EXPECT_TRUE(pictures) << "the story's pictures did not load: "
                          << reader
                                 .eval(
                                     "Array.from(document.images).map(i => i.src + ' ' + "
                                     "i.naturalWidth).join(', ')")
                                 .value_or("")
                          << "\n"
                          << reader.transcript();

    // The page asked for the story through the bridge and was answered.
    auto scripts = reader.eventsNamed("script");
    bool answered = false;
    // Starts at the count taken before the tap, so an answer to an earlier bridge call cannot
    // satisfy this check.
    for (std::size_t i = scriptsBefore; i < scripts.size(); ++i) {
        const std::string* text = scripts[i].get("script").string();
        answered |= text && text->starts_with("Api.clientCallback(");
    }
    EXPECT_TRUE(answered) << reader.transcript();

    auto picture =
        reader.command({{"do", "screenshot"}, {"path", reader.directory().file("story.png")}});
    ASSERT_TRUE(isDone(picture)) << reader.transcript();
    EXPECT_GT(picture.get("colours").intValue(), 2) << "the story snapshot is blank";
}

// A person searches from the header bar's entry: the search screen shows
// the results with their count and ad row, and a hit opens in the search
// viewer.
TEST(DesktopSearchTest, SearchesFromTheHeaderBarAndOpensAHit) {
    VELMO_SKIP_WITHOUT_DISPLAY();
    DesktopSession reader("phone");
    ASSERT_TRUE(reader.started()) << reader.failure();
    ASSERT_TRUE(reader.launchToMainScreen()) << reader.transcript();

    ASSERT_TRUE(isDone(reader.command({{"do", "search-entry"}, {"text", "concert"}})))
        << reader.transcript();
    // The wait ends once the search state carries a results count as a string.
    auto found = reader.waitForState(
        [](const Dictionary& state) { return state["search"]["resultsCount"].isString(); }, 60);
    ASSERT_TRUE(found) << reader.transcript();
    EXPECT_EQ(found->get("front"), Value("OrvaneNewsSearchViewController"));
    // The count text is compared in full, including its line break and the sort order.
    EXPECT_EQ((*found)["search"]["resultsCount"], Value("Found: 2 \nSorted by Relevance"));
    const Array* rows = found->get("rows").array();
    // Three rows: the test expects the ad at index 2, after the two hits the count names.
    ASSERT_TRUE(rows && rows->size() == 3) << reader.transcript();
    EXPECT_TRUE((*rows)[2]["ad"].boolValue());
    // This screenshot is not checked for done; a failed command gives no colour count and so fails
    // the expectation below.
    auto window = reader.command(
        {{"do", "screenshot"}, {"of", "window"}, {"path", reader.directory().file("search.png")}});
    EXPECT_GT(window.get("colours").intValue(), 2) << reader.transcript();

    ASSERT_TRUE(isDone(reader.command({{"do", "tap-row"}, {"row", 0}}))) << reader.transcript();
    auto opened = reader.waitForState(
        [](const Dictionary& state) {
            // stringOr gives an empty URL when no page is shown yet, so the search below simply
            // fails.
            const std::string url = state["page"]["url"].stringOr("");
            // The opened hit must be in the search viewer and its URL must carry the search marker
            // and the search terms.
            return state.get("front") == Value("OrvaneNewsSearchMarrowcapViewer") &&
                   url.find("search_item=YES&search_terms=concert") != std::string::npos;
        },
        60);
    EXPECT_TRUE(opened) << reader.transcript();
    ASSERT_TRUE(isDone(reader.command({{"do", "quit"}}, std::chrono::seconds(60))));
}

// Runs every DesktopReaderTest case once per device, "phone" and "tablet".
INSTANTIATE_TEST_SUITE_P(Devices, DesktopReaderTest, ::testing::Values("phone", "tablet"));

// A person logs in to the sample Instapaper from a story's save menu and the
// story is saved: the log-in form drawn as a form, the alerts as dialogs, the
// panels over the story.
TEST(DesktopSaveTest, LogsInToInstapaperAndSavesAStory) {
    VELMO_SKIP_WITHOUT_DISPLAY();
    DesktopSession reader("phone");
    ASSERT_TRUE(reader.started()) << reader.failure();
    ASSERT_TRUE(reader.launchToMainScreen()) << reader.transcript();
    auto listed = reader.waitForStories();
    ASSERT_TRUE(listed) << reader.transcript();
    // Opens the first story that is not an ad; the next wait needs a page in the state before the
    // save menu is used.
    ASSERT_TRUE(isDone(reader.command({{"do", "tap-row"}, {"row", *firstStoryRow(*listed)}})));
    ASSERT_TRUE(reader.waitForState(
        [](const Dictionary& state) { return state.get("page").dictionary() != nullptr; }, 30))
        << reader.transcript();

    ASSERT_TRUE(isDone(reader.command({{"do", "button"}, {"name", "save"}})))
        << reader.transcript();
    // Picks the save service from the dialog the save button raised.
    ASSERT_TRUE(isDone(reader.command({{"do", "alert"}, {"button", "Instapaper"}})))
        << reader.transcript();
    auto form = reader.waitForFront("VelmoInstapaperSettingsViewController");
    ASSERT_TRUE(form) << reader.transcript();
    ASSERT_TRUE(isDone(
        reader.command({{"do", "field"}, {"name", "username"}, {"value", "reader@example.com"}})));
    // The password holds '&', '=', '+' and '?', characters that carry meaning in query strings and
    // form encoding.
    ASSERT_TRUE(
        isDone(reader.command({{"do", "field"}, {"name", "password"}, {"value", "p&ss=w+rd?"}})));
    auto picture = reader.command(
        {{"do", "screenshot"}, {"of", "window"}, {"path", reader.directory().file("login.png")}});
    ASSERT_TRUE(isDone(picture)) << reader.transcript();
    EXPECT_GT(picture.get("colours").intValue(), 2) << "the log-in form is blank";

    ASSERT_TRUE(isDone(reader.command({{"do", "button"}, {"name", "login"}})));
    // The success message comes as an alert, which the test then dismisses with its OK button.
    auto welcomed = reader.waitForState(
        [](const Dictionary& state) {
            return state.get("alert")["message"] == Value("Instapaper login successful.");
        },
        30);
    ASSERT_TRUE(welcomed) << reader.transcript();
    ASSERT_TRUE(isDone(reader.command({{"do", "alert"}, {"button", "OK"}})));
    // After the log-in, the story is saved and a panel saying "Saved" is shown, then expected to
    // go within ten seconds.
    auto saved = reader.waitForState(
        [](const Dictionary& state) { return state.get("panel")["text"] == Value("Saved"); }, 30);
    ASSERT_TRUE(saved) << reader.transcript();
    EXPECT_TRUE(reader.waitForState(
        [](const Dictionary& state) { return state.get("panel").isNull(); }, 10));
    // No event may carry the password's tail, neither as typed nor with '+' percent-encoded as
    // "%2B".
    for (const auto& event : reader.events()) {
        EXPECT_EQ(json::write(Value(event)).find("w+rd"), std::string::npos);
        EXPECT_EQ(json::write(Value(event)).find("w%2Brd"), std::string::npos);
    }
    ASSERT_TRUE(isDone(reader.command({{"do", "quit"}}, std::chrono::seconds(60))));
}

// The first start's radial menu drawn as a ring and chosen from, then the
// settings it opens drawn as a list with their buttons.
TEST(DesktopRadialMenuTest, ChoosesAFeedAndOpensTheSettings) {
    VELMO_SKIP_WITHOUT_DISPLAY();
    DesktopSession reader("phone");
    ASSERT_TRUE(reader.started()) << reader.failure();
    ASSERT_TRUE(isDone(reader.command({{"do", "launch"}}))) << reader.transcript();
    ASSERT_TRUE(reader.waitForState(mainScreenUp, 90)) << reader.transcript();
    // The help overlay lies over the menu: its page drawn over the list's
    // picture (without them the screen has under 300 colours: its buttons).
    auto help = reader.command(
        {{"do", "screenshot"}, {"of", "window"}, {"path", reader.directory().file("help.png")}});
    ASSERT_TRUE(isDone(help)) << reader.transcript();
    // The threshold of 600 colours sits well above the under 300 that the buttons alone give, so
    // it shows the help page drawn over the list.
    EXPECT_GT(help.get("colours").intValue(), 600) << "the help page is not drawn";
    ASSERT_TRUE(isDone(reader.command({{"do", "back"}}))) << reader.transcript();
    // After "back" the help overlay is gone and the radial menu must list exactly twelve visible
    // entries.
    auto revealed = reader.waitForState(
        [](const Dictionary& state) {
            const Value& visible = state.get("radial")["visible"];
            return visible.isArray() && visible.array()->size() == 12;
        },
        10);
    ASSERT_TRUE(revealed) << reader.transcript();
    auto ring = reader.command(
        {{"do", "screenshot"}, {"of", "window"}, {"path", reader.directory().file("ring.png")}});
    ASSERT_TRUE(isDone(ring)) << reader.transcript();
    EXPECT_GT(ring.get("colours").intValue(), 2) << "the radial menu is blank";

    // Slides to the one entry "feed5"; the test expects this to bring the main screen to the front
    // on its "politics" section.
    ASSERT_TRUE(isDone(reader.command({{"do", "radial"}, {"slide", Array{Value("feed5")}}})));
    auto chosen = reader.waitForState(
        [](const Dictionary& state) {
            return state.get("front") == Value("VelmoViewController") &&
                   state.get("main")["section"] == Value("politics");
        },
        10);
    ASSERT_TRUE(chosen) << reader.transcript();

    // The settings are reached in two steps, the menu button first, then its settings button.
    ASSERT_TRUE(isDone(reader.command({{"do", "button"}, {"name", "menu"}})));
    ASSERT_TRUE(isDone(reader.command({{"do", "button"}, {"name", "settings"}})));
    auto settings = reader.waitForFront("VelmoSettingsViewController");
    ASSERT_TRUE(settings) << reader.transcript();
    // The settings list is expected to hold exactly 13 rows.
    EXPECT_EQ(settings->get("rows").size(), 13u);
    auto list = reader.command({{"do", "screenshot"},
                                {"of", "window"},
                                {"path", reader.directory().file("settings.png")}});
    ASSERT_TRUE(isDone(list)) << reader.transcript();
    EXPECT_GT(list.get("colours").intValue(), 2) << "the settings are blank";
    ASSERT_TRUE(isDone(reader.command({{"do", "quit"}}, std::chrono::seconds(60))));
}

}  // namespace
}  // namespace velmo::testing
