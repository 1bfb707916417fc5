// The WebKit web view against the contract the application relies on: one
// report per load, cancelled loads silent, refused navigations leave the
// page alone, new windows decided like any navigation, script answers.
// One WebKit view carries every case: starting WebKit is the slow part.

#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <fstream>
#include <optional>

#include "desktop/DesktopSession.h"
#include "desktop/TurnUntil.h"
#include "platform/gtk/GtkCookieStore.h"
#include "platform/gtk/GtkRunLoop.h"
#include "platform/gtk/GtkSpareWebView.h"
#include "platform/gtk/GtkWebView.h"
#include "support/LocalServer.h"

namespace velmo::platform {
namespace {

struct Recorder : WebViewDelegate {
    std::vector<std::string> reports;  // "start", "finish", "fail"
    std::vector<std::pair<std::string, NavigationType>> asked;
    std::string refuse;  // addresses containing this are refused
    bool shouldStartLoad(WebView&, const std::string& url, NavigationType type) override {
        asked.emplace_back(url, type);
        return refuse.empty() || url.find(refuse) == std::string::npos;
    }
    void didStartLoad(WebView&) override { reports.push_back("start"); }
    void didFinishLoad(WebView&) override { reports.push_back("finish"); }
    void didFailLoad(WebView&, const std::string&) override { reports.push_back("fail"); }
    int count(const std::string& what) const {
        return static_cast<int>(std::count(reports.begin(), reports.end(), what));
    }
};

std::optional<std::string> answer(GtkRunLoop& loop, WebView& view, const std::string& script) {
    std::optional<std::string> result;
    view.evaluateJavaScript(script, [&](const std::string& text) { result = text; });
    turnUntil(
        loop, [&] { return result.has_value(); }, 10);
    return result;
}

// WebKit under a display of its own, with a fresh session and settings.
class GtkWebViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        VELMO_SKIP_WITHOUT_DISPLAY();
        display_ = std::make_unique<testing::VirtualDisplay>();
        ASSERT_TRUE(display_->started());
        setenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1", 1);
        ASSERT_TRUE(gtk_init_check());
        session = webkit_network_session_new_ephemeral();
        settings = webkit_settings_new();
    }
    void TearDown() override {
        if (settings)
            g_object_unref(settings);
        if (session)
            g_object_unref(session);
    }

    GtkRunLoop loop;
    WebKitNetworkSession* session = nullptr;
    WebKitSettings* settings = nullptr;

  private:
    std::unique_ptr<testing::VirtualDisplay> display_;
};

TEST_F(GtkWebViewTest, KeepsTheWebViewContractWithRealPages) {
    testing::TempDir dir("velmo-webview");
    std::ofstream(dir.file("a.html")) << "<html><body><h1 id='t'>A</h1></body></html>";
    std::ofstream(dir.file("b.html")) << "<html><body><h1 id='t'>B</h1></body></html>";
    std::string a = "file://" + dir.file("a.html"), b = "file://" + dir.file("b.html");

    {
        auto view = std::make_shared<GtkWebView>(session, settings);
        GtkWidget* window = gtk_window_new();
        gtk_window_set_default_size(GTK_WINDOW(window), 320, 480);
        gtk_window_set_child(GTK_WINDOW(window), view->widget());
        gtk_window_present(GTK_WINDOW(window));
        auto recorder = std::make_shared<Recorder>();
        view->setDelegate(recorder);

        // Undefined, null and a throw read as "", before any page too.
        EXPECT_EQ(answer(loop, *view, "undefined"), "");
        EXPECT_EQ(answer(loop, *view, "null"), "");
        EXPECT_EQ(answer(loop, *view, "throw new Error('x')"), "");
        EXPECT_EQ(answer(loop, *view, "6 * 7"), "42");

        // A load replaced at once by another: one start and one finish, for
        // the second; the first reports nothing.
        view->loadRequest(a);
        auto generation = view->loadGeneration();
        view->loadRequest(b);
        EXPECT_NE(view->loadGeneration(), generation);
        EXPECT_TRUE(view->isLoading());
        ASSERT_TRUE(turnUntil(loop, [&] { return recorder->count("finish") == 1; }));
        turnUntil(
            loop, [] { return false; }, 0.5);
        EXPECT_EQ(recorder->reports, (std::vector<std::string>{"start", "finish"}));
        EXPECT_FALSE(view->isLoading());
        EXPECT_EQ(answer(loop, *view, "document.getElementById('t').textContent"), "B");
        EXPECT_EQ(view->currentURL(), b);

        // A refused navigation of the page: asked once, nothing loads.
        recorder->reports.clear();
        recorder->asked.clear();
        recorder->refuse = "a.html";
        view->evaluateJavaScript("window.location.href = '" + a + "';");
        ASSERT_TRUE(turnUntil(loop, [&] { return !recorder->asked.empty(); }));
        turnUntil(
            loop, [] { return false; }, 0.5);
        EXPECT_EQ(recorder->asked.front().second, NavigationType::Other);
        EXPECT_TRUE(recorder->reports.empty());
        EXPECT_EQ(answer(loop, *view, "document.getElementById('t').textContent"), "B");

        // A link to a new window is decided like a link and loads here.
        recorder->refuse.clear();
        recorder->asked.clear();
        view->evaluateJavaScript(
            "var l = document.createElement('a'); l.href = '" + a +
            "'; l.target = '_blank'; document.body.appendChild(l); l.click();");
        ASSERT_TRUE(turnUntil(loop, [&] { return recorder->count("finish") == 1; }));
        ASSERT_FALSE(recorder->asked.empty());
        EXPECT_EQ(recorder->asked.front().second, NavigationType::LinkClicked);
        EXPECT_EQ(answer(loop, *view, "document.getElementById('t').textContent"), "A");

        // A page that is not there: one failure, no finish, no error page.
        recorder->reports.clear();
        view->loadRequest("file://" + dir.file("missing.html"));
        ASSERT_TRUE(turnUntil(loop, [&] { return recorder->count("fail") == 1; }));
        turnUntil(
            loop, [] { return false; }, 0.5);
        EXPECT_EQ(recorder->reports, (std::vector<std::string>{"start", "fail"}));

        // Stopped at once: nothing more is reported.
        recorder->reports.clear();
        view->loadRequest(a);
        view->stopLoading();
        EXPECT_FALSE(view->isLoading());
        turnUntil(
            loop, [] { return false; }, 1.0);
        EXPECT_EQ(recorder->count("finish") + recorder->count("fail"), 0);

        // HTML with a base address.
        recorder->reports.clear();
        view->loadHTMLString("<p id='t'>text</p>", "file://" + dir.path() + "/");
        ASSERT_TRUE(turnUntil(loop, [&] { return recorder->count("finish") == 1; }));
        EXPECT_EQ(answer(loop, *view, "document.getElementById('t').textContent"), "text");
        EXPECT_EQ(view->currentURL(), "file://" + dir.path() + "/");

        gtk_window_destroy(GTK_WINDOW(window));
    }
}

bool holdsCookie(const CookieStore& store, const std::string& name) {
    for (const auto& cookie : store.cookies()) {
        if (cookie.name == name)
            return true;
    }
    return false;
}

// The spare view's empty page is nobody's: the page loaded after it reports
// its own start and finish only and has no page to go back to. The cookie
// store and the pages share the engine's cookies both ways.
TEST_F(GtkWebViewTest, WarmSpareViewsAndTheEngineCookies) {
    testing::LocalServer server([](httplib::Server& routes) {
        routes.Get("/echo", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content("<html><body><p id='c'>" + request.get_header_value("Cookie") +
                                     "</p></body></html>",
                                 "text/html");
        });
        routes.Get("/visit", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(
                "<html><body><script>document.cookie = 'visit=1; path=/';</script></body></html>",
                "text/html");
        });
    });

    {
        GtkSpareWebView spares(session, settings);
        spares.prepareAfter(0);
        std::shared_ptr<GtkWebView> view;
        ASSERT_TRUE(turnUntil(loop, [&] {
            // The spare is handed out once its empty page has loaded.
            auto taken = spares.take();
            if (taken->isWarm())
                view = taken;
            return view != nullptr;
        }));
        GtkWidget* window = gtk_window_new();
        gtk_window_set_child(GTK_WINDOW(window), view->widget());
        gtk_window_present(GTK_WINDOW(window));
        auto recorder = std::make_shared<Recorder>();
        view->setDelegate(recorder);

        GtkCookieStore cookies(session);
        cookies.setCookie({"app", "yes", "127.0.0.1", "/"});
        view->loadRequest(server.url("/echo"));
        ASSERT_TRUE(turnUntil(loop, [&] { return recorder->count("finish") == 1; }));
        EXPECT_EQ(recorder->reports, (std::vector<std::string>{"start", "finish"}));
        EXPECT_FALSE(view->canGoBack());
        EXPECT_EQ(answer(loop, *view, "document.getElementById('c').textContent"), "app=yes");

        // A page's cookie reaches the store, and deleting it there reaches
        // the pages.
        view->loadRequest(server.url("/visit"));
        ASSERT_TRUE(turnUntil(loop, [&] { return holdsCookie(cookies, "visit"); }));
        EXPECT_EQ(cookies.deleteCookiesNamed("visit"), 1u);
        EXPECT_FALSE(holdsCookie(cookies, "visit"));
        std::optional<std::string> seen;
        ASSERT_TRUE(turnUntil(
            loop,
            [&] {
                recorder->reports.clear();
                view->loadRequest(server.url("/echo"));
                turnUntil(
                    loop, [&] { return recorder->count("finish") == 1; }, 10);
                seen = answer(loop, *view, "document.getElementById('c').textContent");
                return seen == "app=yes";
            },
            10))
            << "the page still sends: " << seen.value_or("");
        gtk_window_destroy(GTK_WINDOW(window));
    }
}

}  // namespace
}  // namespace velmo::platform
