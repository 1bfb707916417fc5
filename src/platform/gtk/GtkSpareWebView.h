#pragma once

// A web view made ahead of need. WebKit starts a page's process with the
// first load of a new view, which costs a fifth of a second before the page
// even begins; the factory hands out a view whose process already runs (it
// loaded an empty page nobody saw) and makes the next one a moment later,
// when the page just opened has had its turn. One spare at most: a closed
// page's view and process still go with it. Main thread only.

#include <memory>

typedef struct _WebKitNetworkSession WebKitNetworkSession;
typedef struct _WebKitSettings WebKitSettings;

namespace velmo::platform {

class GtkWebView;

class GtkSpareWebView {
  public:
    GtkSpareWebView(WebKitNetworkSession* session, WebKitSettings* settings);
    ~GtkSpareWebView();
    GtkSpareWebView(const GtkSpareWebView&) = delete;
    GtkSpareWebView& operator=(const GtkSpareWebView&) = delete;

    // The warm spare, or a new view when it is not ready; either way the
    // next spare is made after `delayMs`.
    std::shared_ptr<GtkWebView> take();
    // Makes the spare after delayMs unless one is there or on its way.
    void prepareAfter(unsigned delayMs);

  private:
    static int makeSpare(void* self);

    WebKitNetworkSession* session_;
    WebKitSettings* settings_;
    std::shared_ptr<GtkWebView> spare_;
    unsigned timer_ = 0;
};

}  // namespace velmo::platform
