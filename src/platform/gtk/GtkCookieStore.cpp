/*
 * Binds the platform's cookie copy to a WebKit cookie manager. Sets and deletes update the copy at
 * once and post the matching engine call to the main thread, each call holding its own reference
 * to the manager until it finishes. Each read of the engine replaces the whole copy when its
 * answer arrives; a read runs at construction and on every changed signal. A heap Liveness block,
 * counted by the store and by each pending read, lets an answer that arrives after the store is
 * destroyed be dropped. Whichever holder lets go last frees the block.
 */
#include "platform/gtk/GtkCookieStore.h"

#include <webkit/webkit.h>

#include <functional>
#include <memory>

namespace velmo::platform {

// Shared with the engine's pending answers: cleared when the store goes.
struct GtkCookieStore::Liveness {
    GtkCookieStore* store;
    // One reference is the store's own; each read in flight adds one.
    int references = 1;
};

namespace {

// Runs the call on the main thread: now when already there.
void onMainThread(std::function<void()> call) {
    // The function is moved to the heap so it outlives this call; GLib's destroy notify deletes it
    // after it has run.
    auto* boxed = new std::function<void()>(std::move(call));
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

Cookie cookieOf(SoupCookie* cookie) {
    return Cookie{soup_cookie_get_name(cookie), soup_cookie_get_value(cookie),
                  soup_cookie_get_domain(cookie), soup_cookie_get_path(cookie)};
}

}  // namespace

GtkCookieStore::GtkCookieStore(WebKitNetworkSession* session)
    : manager_(
          WEBKIT_COOKIE_MANAGER(g_object_ref(webkit_network_session_get_cookie_manager(session)))),
      liveness_(new Liveness{this}) {
    g_signal_connect(manager_, "changed", G_CALLBACK(&GtkCookieStore::engineChanged), this);
    readEngine();
}

GtkCookieStore::~GtkCookieStore() {
    g_signal_handlers_disconnect_by_data(manager_, this);
    // Pending answers see a null store and skip the copy; the block itself stays until the last of
    // them ends.
    liveness_->store = nullptr;
    if (--liveness_->references == 0)
        delete liveness_;
    g_object_unref(manager_);
}

void GtkCookieStore::setCookie(const Cookie& cookie) {
    // The copy changes first, so cookies() reflects the new cookie before the engine has it.
    CookieStore::setCookie(cookie);
    // The posted call holds its own reference and releases it once it has run, so it never uses a
    // manager this store has already let go.
    WebKitCookieManager* manager = WEBKIT_COOKIE_MANAGER(g_object_ref(manager_));
    onMainThread([manager, cookie] {
        // A session cookie, as the application's are.
        SoupCookie* engine = soup_cookie_new(cookie.name.c_str(), cookie.value.c_str(),
                                             cookie.domain.c_str(), cookie.path.c_str(), -1);
        webkit_cookie_manager_add_cookie(manager, engine, nullptr, nullptr, nullptr);
        soup_cookie_free(engine);
        g_object_unref(manager);
    });
}

std::size_t GtkCookieStore::deleteCookiesNamed(std::string_view name) {
    // The count returned is what the copy removed; deletions made in the engine are not counted.
    std::size_t gone = CookieStore::deleteCookiesNamed(name);
    WebKitCookieManager* manager = WEBKIT_COOKIE_MANAGER(g_object_ref(manager_));
    onMainThread([manager, wanted = std::string(name)] {
        // Every cookie of that name in the engine, whatever the copy knew.
        auto* request = new std::pair<WebKitCookieManager*, std::string>(manager, wanted);
        webkit_cookie_manager_get_all_cookies(
            manager, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                std::unique_ptr<std::pair<WebKitCookieManager*, std::string>> asked(
                    static_cast<std::pair<WebKitCookieManager*, std::string>*>(data));
                GList* all = webkit_cookie_manager_get_all_cookies_finish(
                    WEBKIT_COOKIE_MANAGER(source), result, nullptr);
                for (GList* at = all; at; at = at->next) {
                    auto* cookie = static_cast<SoupCookie*>(at->data);
                    if (asked->second == soup_cookie_get_name(cookie))
                        webkit_cookie_manager_delete_cookie(asked->first, cookie, nullptr, nullptr,
                                                            nullptr);
                }
                g_list_free_full(all, reinterpret_cast<GDestroyNotify>(soup_cookie_free));
                g_object_unref(asked->first);
            },
            request);
    });
    return gone;
}

void GtkCookieStore::engineChanged(WebKitCookieManager*, void* self) {
    static_cast<GtkCookieStore*>(self)->readEngine();
}

void GtkCookieStore::readEngine() {
    // Taken before the request, so the block cannot be freed while this answer is pending.
    ++liveness_->references;
    webkit_cookie_manager_get_all_cookies(
        manager_, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* liveness = static_cast<Liveness*>(data);
            GList* all = webkit_cookie_manager_get_all_cookies_finish(WEBKIT_COOKIE_MANAGER(source),
                                                                      result, nullptr);
            if (liveness->store) {
                std::vector<Cookie> cookies;
                for (GList* at = all; at; at = at->next)
                    cookies.push_back(cookieOf(static_cast<SoupCookie*>(at->data)));
                liveness->store->replaceCookies(std::move(cookies));
            }
            g_list_free_full(all, reinterpret_cast<GDestroyNotify>(soup_cookie_free));
            if (--liveness->references == 0)
                delete liveness;
        },
        liveness_);
}

}  // namespace velmo::platform
