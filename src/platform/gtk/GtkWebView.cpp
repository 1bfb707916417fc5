/*
 * Bridges a WebKitWebView to the WebView contract through GObject signal handlers and a small load
 * state machine. A load the application starts first asks the delegate in askDelegate.
 * beginOwnLoad then raises generation_ and records the URL in preapproved_, and issue makes the
 * WebKit call, postponing it when the request came from inside a policy decision. The
 * decide-policy, load-changed and load-failed signals reach onDecision and the onLoad* methods,
 * which move phase_ from Idle through Awaiting and Running back to Idle; ignoreEnd_ drops the ends
 * of loads that were replaced. Script and snapshot results return through heap records freed in
 * their completion callbacks.
 */
#include "platform/gtk/GtkWebView.h"

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <algorithm>

#include "platform/AsciiText.h"
#include "platform/Log.h"
#include "platform/gtk/GtkNavigationType.h"
#include "platform/gtk/GtkWidgets.h"

namespace velmo::platform {

namespace {

// !important at user level overrides the page's own overflow rules, so the page cannot turn
// scrolling back on.
constexpr const char* kNoScrollStyle = "html, body { overflow: hidden !important; }";

// An answer meant for a view that is gone is dropped.
struct PendingAnswer {
    // Weak, so a pending script answer does not keep the view alive.
    std::weak_ptr<WebView> view;
    ScriptCompletion completion;
};

// A missing value (for example after an exception), undefined or null gives ""; anything else is
// converted by JavaScriptCore, so the number 42 becomes "42".
std::string answerText(JSCValue* value) {
    if (!value || jsc_value_is_undefined(value) || jsc_value_is_null(value))
        return "";
    char* text = jsc_value_to_string(value);
    std::string answer = text ? text : "";
    g_free(text);
    return answer;
}

}  // namespace

std::string webKitComparableURL(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos)
        return url;
    std::string out = asciiLowercase(url.substr(0, colon)) + ":";
    std::size_t rest = colon + 1;
    if (url.compare(rest, 2, "//") != 0)
        return out + url.substr(rest);
    std::size_t hostStart = rest + 2;
    std::size_t hostEnd = url.find_first_of("/?#", hostStart);
    std::string host = url.substr(
        hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart);
    out += "//" + asciiLowercase(host);
    if (hostEnd == std::string::npos)
        return out + (host.empty() ? "" : "/");
    if (url[hostEnd] != '/' && !host.empty())
        out += "/";
    return out + url.substr(hostEnd);
}

// GObject signal handlers; user data is the GtkWebView, whose handlers are
// disconnected before it goes.
struct GtkWebView::Callbacks {
    // Response decisions never reach the delegate. Navigation and new-window decisions always go
    // to onDecision and are reported as handled. Returning FALSE for a supported response leaves
    // it to WebKit's default policy.
    static gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type, gpointer self) {
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
            // What WebKit cannot show would become a download: the reader
            // has no downloads, so such a response is not loaded.
            auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
            if (!webkit_response_policy_decision_is_mime_type_supported(response)) {
                webkit_policy_decision_ignore(decision);
                return TRUE;
            }
            return FALSE;
        }
        static_cast<GtkWebView*>(self)->onDecision(decision, type);
        return TRUE;
    }

    static void loadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
        auto* view = static_cast<GtkWebView*>(self);
        // Events of the warm-up page never reach the delegate; only its FINISHED event sets warm_.
        if (view->warming_) {
            if (event == WEBKIT_LOAD_FINISHED) {
                view->warming_ = false;
                view->warm_ = true;
            }
            return;
        }
        if (event == WEBKIT_LOAD_STARTED)
            view->onLoadStarted();
        else if (event == WEBKIT_LOAD_FINISHED)
            view->onLoadFinished();
    }

    static gboolean loadFailed(WebKitWebView*, WebKitLoadEvent, char*, GError* error,
                               gpointer self) {
        auto* view = static_cast<GtkWebView*>(self);
        // A failed warm-up clears warming_ without setting warm_, so isWarm stays false.
        if (view->warming_) {
            view->warming_ = false;
            return TRUE;
        }
        // The domain and code let onLoadFailed recognise a cancelled load. A missing error gives
        // code 0 and a generic message.
        bool network = error && error->domain == WEBKIT_NETWORK_ERROR;
        view->onLoadFailed(network, error ? error->code : 0,
                           error ? error->message : "load failed");
        // Handled: WebKit shows no error page of its own.
        return TRUE;
    }

    static void processTerminated(WebKitWebView*, WebKitWebProcessTerminationReason,
                                  gpointer self) {
        static_cast<GtkWebView*>(self)->onProcessEnded();
    }

    static void scriptAnswered(GObject* source, GAsyncResult* result, gpointer data) {
        // The record is freed on every path, and the value and error are freed before the
        // completion runs. A completion whose view is gone is skipped.
        std::unique_ptr<PendingAnswer> pending(static_cast<PendingAnswer*>(data));
        GError* error = nullptr;
        JSCValue* value =
            webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
        std::string answer = answerText(value);
        if (value)
            g_object_unref(value);
        if (error)
            g_error_free(error);
        if (pending->view.expired() || !pending->completion)
            return;
        pending->completion(answer);
    }
};

// Each view gets its own content manager, so the style sheets set by setScrollEnabled affect only
// this view. The local reference is dropped because the view holds one.
GtkWebView::GtkWebView(WebKitNetworkSession* session, WebKitSettings* settings) {
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    GObject* object = static_cast<GObject*>(g_object_new(WEBKIT_TYPE_WEB_VIEW, "network-session",
                                                         session, "settings", settings,
                                                         "user-content-manager", content, nullptr));
    g_object_unref(content);
    // ref_sink turns the widget's floating reference into one this object owns; the destructor
    // releases it.
    view_ = WEBKIT_WEB_VIEW(g_object_ref_sink(object));
    // The page names its own parts; the view is the page.
    gtkwidgets::accessibleName(GTK_WIDGET(view_), "Page");
    g_signal_connect(view_, "decide-policy", G_CALLBACK(&Callbacks::decidePolicy), this);
    g_signal_connect(view_, "load-changed", G_CALLBACK(&Callbacks::loadChanged), this);
    g_signal_connect(view_, "load-failed", G_CALLBACK(&Callbacks::loadFailed), this);
    g_signal_connect(view_, "web-process-terminated", G_CALLBACK(&Callbacks::processTerminated),
                     this);
    gtk_widget_set_hexpand(GTK_WIDGET(view_), TRUE);
    gtk_widget_set_vexpand(GTK_WIDGET(view_), TRUE);
}

GtkWebView::~GtkWebView() {
    // Handlers are disconnected first, so signals raised by stopping the load cannot reach an
    // object being destroyed.
    g_signal_handlers_disconnect_by_data(view_, this);
    webkit_web_view_stop_loading(view_);
    // The screen host takes the widget out of its boxes first; a widget
    // still placed somewhere leaves it here.
    if (gtk_widget_get_parent(GTK_WIDGET(view_)))
        gtk_widget_unparent(GTK_WIDGET(view_));
    g_object_unref(view_);
}

GtkWidget* GtkWebView::widget() const {
    return GTK_WIDGET(view_);
}

// deciding_ is raised around the delegate call so that issue can tell a load was requested from
// inside it. With no delegate the load is allowed. The observer hears every outcome.
bool GtkWebView::askDelegate(const std::string& url, NavigationType type) {
    auto delegate = this->delegate();
    bool allowed = true;
    if (delegate) {
        ++deciding_;
        allowed = delegate->shouldStartLoad(*this, url, type);
        --deciding_;
    }
    if (decisionObserver_)
        decisionObserver_(url, allowed);
    return allowed;
}

void GtkWebView::warmUp() {
    warming_ = true;
    // about:blank leaves no item in the view's history.
    webkit_web_view_load_html(view_, "", "about:blank");
}

// If a previous load is awaiting or running, ignoreEnd_ drops its end, which WebKit often reports
// as cancelled. The comparable form of the URL is preapproved so that the policy decision this
// load triggers is not put to the delegate a second time.
void GtkWebView::beginOwnLoad(const std::string& url, bool html) {
    if (recording_)
        loads_.push_back({url, html});
    if (phase_ != Phase::Idle)
        ignoreEnd_ = true;
    phase_ = Phase::Awaiting;
    loading_ = true;
    failed_ = false;
    ++generation_;
    requestedURL_ = url;
    preapproved_.push_back(webKitComparableURL(url));
}

// Only one deferred call is kept, so a second request made in the same decision replaces the
// first. onDecision runs it after ignoring the navigation.
void GtkWebView::issue(std::function<void()> call) {
    if (deciding_ > 0) {
        deferred_ = std::move(call);
    } else {
        call();
    }
}

bool GtkWebView::takePreapproval(const std::string& url) {
    // Each matching decision consumes one entry, so two loads of the same URL each pass once.
    auto found = std::find(preapproved_.begin(), preapproved_.end(), webKitComparableURL(url));
    if (found == preapproved_.end())
        return false;
    preapproved_.erase(found);
    return true;
}

void GtkWebView::loadRequest(const std::string& url) {
    // Holds this object alive while the delegate runs, in case the delegate drops the last owner;
    // shared_from_this requires the view to be owned by a shared_ptr.
    auto keep = shared_from_this();
    if (!askDelegate(url, NavigationType::Other))
        return;
    beginOwnLoad(url, false);
    issue([this, url] { webkit_web_view_load_uri(view_, url.c_str()); });
}

void GtkWebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    auto keep = shared_from_this();
    // An empty base is reported and preapproved as about:blank, while WebKit itself receives a
    // null base URI.
    std::string address = baseURL.empty() ? "about:blank" : baseURL;
    if (!askDelegate(address, NavigationType::Other))
        return;
    beginOwnLoad(address, true);
    issue([this, html, baseURL] {
        webkit_web_view_load_html(view_, html.c_str(), baseURL.empty() ? nullptr : baseURL.c_str());
    });
}

// Does nothing when no load is under way. Otherwise it raises the generation and sets ignoreEnd_,
// so the cancelled end that WebKit then reports is dropped.
void GtkWebView::stopLoading() {
    if (!loading_)
        return;
    loading_ = false;
    ++generation_;
    ignoreEnd_ = true;
    phase_ = Phase::Idle;
    webkit_web_view_stop_loading(view_);
}

void GtkWebView::goBack() {
    moveInHistory(
        webkit_back_forward_list_get_back_item(webkit_web_view_get_back_forward_list(view_)),
        [this] { webkit_web_view_go_back(view_); });
}

void GtkWebView::goForward() {
    moveInHistory(
        webkit_back_forward_list_get_forward_item(webkit_web_view_get_back_forward_list(view_)),
        [this] { webkit_web_view_go_forward(view_); });
}

void GtkWebView::moveInHistory(WebKitBackForwardListItem* item, std::function<void()> go) {
    if (!item)
        return;
    auto keep = shared_from_this();
    std::string url = webkit_back_forward_list_item_get_uri(item);
    // The history item's URI is put to the delegate as a back-forward navigation before WebKit
    // moves.
    if (!askDelegate(url, NavigationType::BackForward))
        return;
    beginOwnLoad(url, false);
    issue(std::move(go));
}

bool GtkWebView::canGoBack() const {
    return webkit_web_view_can_go_back(view_);
}

bool GtkWebView::canGoForward() const {
    return webkit_web_view_can_go_forward(view_);
}

void GtkWebView::reload() {
    // While a load is still awaiting its start, this is the requested URL rather than the one
    // WebKit shows.
    std::string url = currentURL();
    if (url.empty())
        return;
    auto keep = shared_from_this();
    if (!askDelegate(url, NavigationType::Reload))
        return;
    beginOwnLoad(url, false);
    issue([this] { webkit_web_view_reload(view_); });
}

std::string GtkWebView::currentURL() const {
    // Until WebKit reports that the load has started, its URI may still be the previous page's, so
    // the requested address is returned instead.
    if (phase_ == Phase::Awaiting)
        return requestedURL_;
    const char* uri = webkit_web_view_get_uri(view_);
    return uri ? uri : "";
}

void GtkWebView::evaluateJavaScript(const std::string& script, ScriptCompletion completion) {
    if (recording_)
        scripts_.push_back(script);
    evaluateUnrecorded(script, std::move(completion));
}

void GtkWebView::evaluateUnrecorded(const std::string& script, ScriptCompletion completion) {
    // Without a completion no record is allocated and no callback is passed.
    if (!completion) {
        webkit_web_view_evaluate_javascript(view_, script.data(),
                                            static_cast<gssize>(script.size()), nullptr, nullptr,
                                            nullptr, nullptr, nullptr);
        return;
    }
    auto* pending = new PendingAnswer{weak_from_this(), std::move(completion)};
    webkit_web_view_evaluate_javascript(view_, script.data(), static_cast<gssize>(script.size()),
                                        nullptr, nullptr, nullptr, &Callbacks::scriptAnswered,
                                        pending);
}

void GtkWebView::setScrollEnabled(bool enabled) {
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view_);
    // Every call starts from no style sheets, so repeated calls with false leave one sheet and a
    // call with true leaves none.
    webkit_user_content_manager_remove_all_style_sheets(content);
    if (!enabled) {
        WebKitUserStyleSheet* sheet =
            webkit_user_style_sheet_new(kNoScrollStyle, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                        WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
        webkit_user_content_manager_add_style_sheet(content, sheet);
        webkit_user_style_sheet_unref(sheet);
    }
}

void GtkWebView::setHidden(bool hidden) {
    gtk_widget_set_visible(GTK_WIDGET(view_), !hidden);
}

// The decision and type arrive as void* and int so the header need not include WebKit's types.
void GtkWebView::onDecision(void* rawDecision, int rawType) {
    auto* decision = static_cast<WebKitPolicyDecision*>(rawDecision);
    auto type = static_cast<WebKitPolicyDecisionType>(rawType);
    auto keep = shared_from_this();
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    std::string url = uri ? uri : "";

    // Warm-up decisions always pass. A main navigation that matches a preapproval passes without
    // asking the delegate; new-window actions never consume a preapproval.
    if (warming_ ||
        (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && takePreapproval(url))) {
        webkit_policy_decision_use(decision);
        return;
    }
    bool allowed =
        askDelegate(url, navigationTypeOf(webkit_navigation_action_get_navigation_type(action)));
    // deferred_ is set only when the delegate called loadRequest, loadHTMLString, back, forward or
    // reload while it was deciding.
    if (deferred_) {
        // The delegate started a load of its own while deciding: that load
        // wins over the navigation asked about.
        webkit_policy_decision_ignore(decision);
        auto call = std::move(deferred_);
        deferred_ = nullptr;
        call();
        return;
    }
    if (!allowed) {
        webkit_policy_decision_ignore(decision);
        return;
    }
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        // The reader has one page per web view: the new window's page
        // loads here, already allowed.
        webkit_policy_decision_ignore(decision);
        // beginOwnLoad preapproves the URL, so the navigation decision this load causes passes
        // straight through.
        beginOwnLoad(url, false);
        webkit_web_view_load_uri(view_, url.c_str());
        return;
    }
    webkit_policy_decision_use(decision);
}

void GtkWebView::onLoadStarted() {
    auto keep = shared_from_this();
    ignoreEnd_ = false;
    // A start with no load awaiting means the page navigated by itself, for example through a link
    // or a script. Clearing preapproved_ keeps stale entries from matching later navigations.
    if (phase_ != Phase::Awaiting)
        ++generation_;  // the page navigated by itself
    phase_ = Phase::Running;
    loading_ = true;
    failed_ = false;
    preapproved_.clear();
    if (auto delegate = this->delegate())
        delegate->didStartLoad(*this);
}

void GtkWebView::onLoadFinished() {
    // After a load fails, phase_ is already Idle, so a FINISHED event that follows it returns
    // here.
    if (ignoreEnd_ || phase_ != Phase::Running)
        return;
    auto keep = shared_from_this();
    phase_ = Phase::Idle;
    loading_ = false;
    if (failed_)
        return;
    if (auto delegate = this->delegate())
        delegate->didFinishLoad(*this);
}

// Runs only while a load is Running and not being ignored. A cancelled network load still ends the
// load state, but the delegate hears nothing.
void GtkWebView::onLoadFailed(int domainIsNetwork, int code, const std::string& message) {
    if (ignoreEnd_ || phase_ != Phase::Running)
        return;
    auto keep = shared_from_this();
    failed_ = true;
    phase_ = Phase::Idle;
    loading_ = false;
    // A load the page replaced by navigating again ends without a word, as
    // one the application replaced does.
    if (domainIsNetwork && code == WEBKIT_NETWORK_ERROR_CANCELLED)
        return;
    if (auto delegate = this->delegate())
        delegate->didFailLoad(*this, message);
}

void GtkWebView::onProcessEnded() {
    log("web view: the web content process ended");
    // A crash while idle, or while the current load's end is being ignored, is only logged.
    // onLoadFailed also returns early unless the load is Running, so a crash while Awaiting is
    // only logged too.
    if (phase_ == Phase::Idle || ignoreEnd_)
        return;
    onLoadFailed(false, 0, "The page's process ended.");
}

// The record is freed in the callback. The completion is called once, with an empty text on
// success, or with WebKit's message or a write error.
void GtkWebView::saveSnapshot(const std::string& path,
                              std::function<void(std::string error)> completion) {
    struct Pending {
        std::string path;
        std::function<void(std::string)> completion;
    };
    auto* request = new Pending{path, std::move(completion)};
    webkit_web_view_get_snapshot(
        view_, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
            GError* error = nullptr;
            GdkTexture* texture =
                webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &error);
            std::string failure;
            if (!texture) {
                failure = error ? error->message : "no snapshot";
            } else if (!gdk_texture_save_to_png(texture, pending->path.c_str())) {
                failure = "could not write " + pending->path;
            }
            if (texture)
                g_object_unref(texture);
            if (error)
                g_error_free(error);
            pending->completion(failure);
        },
        request);
}

}  // namespace velmo::platform
