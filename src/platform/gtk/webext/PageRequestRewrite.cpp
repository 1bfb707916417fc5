// The desktop's web page extension, loaded by the web engine into each of
// its page processes: every request a page sends (the page itself, its
// pictures, scripts and frames) for the shipped backend's origin goes to the
// backend the reader was started with instead, as the reader's own requests
// do. It is given the two origins when the process starts and does nothing
// else.

#include <webkit/webkit-web-process-extension.h>

#include <string>

#include "platform/OriginRewrite.h"

namespace {

struct PageOrigins {
    std::string from;
    std::string to;
};

PageOrigins& pageOrigins() {
    static PageOrigins origins;
    return origins;
}

gboolean pageSendRequest(WebKitWebPage*, WebKitURIRequest* request, WebKitURIResponse*, gpointer) {
    const char* uri = webkit_uri_request_get_uri(request);
    if (!uri)
        return FALSE;
    if (auto moved = velmo::platform::rewriteOrigin(uri, pageOrigins().from, pageOrigins().to))
        webkit_uri_request_set_uri(request, moved->c_str());
    return FALSE;  // the request goes on
}

void pageCreated(WebKitWebProcessExtension*, WebKitWebPage* page, gpointer) {
    g_signal_connect(page, "send-request", G_CALLBACK(pageSendRequest), nullptr);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_process_extension_initialize_with_user_data(
    WebKitWebProcessExtension* extension, const GVariant* data) {
    if (!data || !g_variant_is_of_type(const_cast<GVariant*>(data), G_VARIANT_TYPE("(ss)")))
        return;
    const char* from = nullptr;
    const char* to = nullptr;
    g_variant_get(const_cast<GVariant*>(data), "(&s&s)", &from, &to);
    pageOrigins() = {from, to};
    g_signal_connect(extension, "page-created", G_CALLBACK(pageCreated), nullptr);
}
