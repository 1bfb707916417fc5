/*
 * Keeps at most one warmed web view. take hands out the spare when it is warm and otherwise builds
 * a fresh view. The next spare is scheduled on a one-shot GLib timeout.
 */
#include "platform/gtk/GtkSpareWebView.h"

#include <glib.h>

#include "platform/gtk/GtkWebView.h"

namespace velmo::platform {
namespace {

// After a hand-out, the page being opened loads first.
constexpr unsigned kSpareAfterTakeMs = 700;

}  // namespace

GtkSpareWebView::GtkSpareWebView(WebKitNetworkSession* session, WebKitSettings* settings)
    : session_(session), settings_(settings) {}

GtkSpareWebView::~GtkSpareWebView() {
    if (timer_)
        g_source_remove(timer_);
}

std::shared_ptr<GtkWebView> GtkSpareWebView::take() {
    std::shared_ptr<GtkWebView> view;
    // A spare that is not yet warm stays in place for a later take, and the caller gets a new
    // view.
    if (spare_ && spare_->isWarm())
        view = std::move(spare_);
    else
        view = std::make_shared<GtkWebView>(session_, settings_);
    prepareAfter(kSpareAfterTakeMs);
    return view;
}

void GtkSpareWebView::prepareAfter(unsigned delayMs) {
    if (spare_ || timer_)
        return;
    timer_ =
        g_timeout_add(delayMs, reinterpret_cast<GSourceFunc>(&GtkSpareWebView::makeSpare), this);
}

int GtkSpareWebView::makeSpare(void* self) {
    auto* pool = static_cast<GtkSpareWebView*>(self);
    // Clearing timer_ first lets prepareAfter schedule again once this spare has been taken.
    pool->timer_ = 0;
    if (!pool->spare_) {
        pool->spare_ = std::make_shared<GtkWebView>(pool->session_, pool->settings_);
        pool->spare_->warmUp();
    }
    return G_SOURCE_REMOVE;
}

}  // namespace velmo::platform
