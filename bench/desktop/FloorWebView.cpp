// The floor of a story page on the desktop: a minimal GTK 4 program with one
// WebKit view, no application. It loads a page that, once loaded, calls the
// bridge's address ("zz://"), as the reader's pages do, and answers it; then
// loads the same page again in the same view. It prints, in milliseconds,
// the time from the program's start to the first answer and from the second
// load's start to its answer (a view reused), then quits.
//   velmo-floor-webview PAGE.html

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

using FloorClock = std::chrono::steady_clock;

struct FloorRun {
    FloorClock::time_point started = FloorClock::now();
    FloorClock::time_point reloaded;
    std::string uri;
    int answers = 0;
    GtkWindow* window = nullptr;
};

double floorMilliseconds(FloorClock::time_point from) {
    return std::chrono::duration<double, std::milli>(FloorClock::now() - from).count();
}

gboolean floorDecide(WebKitWebView* view, WebKitPolicyDecision* decision,
                     WebKitPolicyDecisionType type, gpointer data) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION)
        return FALSE;
    auto* run = static_cast<FloorRun*>(data);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (!g_str_has_prefix(uri, "zz:"))
        return FALSE;
    webkit_policy_decision_ignore(decision);
    webkit_web_view_evaluate_javascript(view, "Api.clientCallback(1, 'ok')", -1, nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
    if (++run->answers == 1) {
        std::printf("first %.1f\n", floorMilliseconds(run->started));
        std::fflush(stdout);
        run->reloaded = FloorClock::now();
        webkit_web_view_load_uri(view, run->uri.c_str());
    } else {
        std::printf("reused %.1f\n", floorMilliseconds(run->reloaded));
        std::fflush(stdout);
        gtk_window_destroy(run->window);
    }
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: velmo-floor-webview PAGE.html\n", stderr);
        return 2;
    }
    FloorRun run;
    gchar* uri = g_filename_to_uri(argv[1], nullptr, nullptr);
    run.uri = uri ? uri : "";
    g_free(uri);
    gtk_init();
    run.window = GTK_WINDOW(gtk_window_new());
    gtk_window_set_default_size(run.window, 320, 568);
    GtkWidget* view = webkit_web_view_new();
    g_signal_connect(view, "decide-policy", G_CALLBACK(floorDecide), &run);
    gtk_window_set_child(run.window, view);
    gtk_window_present(run.window);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), run.uri.c_str());
    bool open = true;
    g_signal_connect_swapped(run.window, "destroy", G_CALLBACK(+[](bool* flag) { *flag = false; }),
                             &open);
    while (open)
        g_main_context_iteration(nullptr, TRUE);
    return run.answers == 2 ? 0 : 1;
}
