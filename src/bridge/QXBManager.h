#pragma once

// The bridge's front door, class operations only. Every hosting screen calls
// webView(...) first from its should-start callback: bridge URLs (scheme
// "zz") are refused as navigations, turned into commands and run; anything
// else is left to the screen's own link policy.
//
// Each hosted web view is given an origin (QXBOrigin) by its screen; a page
// the origin does not trust gets no command run, logged like an unknown
// command. Main run loop only.

#include <memory>
#include <string>
#include <string_view>

#include "bridge/QXBCommandClass.h"
#include "bridge/QXBOrigin.h"
#include "platform/Value.h"
#include "platform/WebView.h"

namespace velmo {

namespace ui {
class ViewController;
}

class QXBCommandSet;

class QXBManager {
  public:
    QXBManager() = delete;

    // What the reader is asked before an ad's page follows, likes, comments
    // or publishes in their name.
    static constexpr const char* kConfirmSocialTitle = "Allow This Ad?";
    static constexpr const char* kConfirmSocialMessage =
        "This ad wants to act on your social account in your name.";
    static constexpr const char* kConfirmSocialButton = "Allow";

    // Forward to the registry (the bridge's own commands come first).
    static bool registerCommand(const QXBCommandClass& commandClass);
    template <class T>
    static bool registerCommand() {
        return registerCommand(QXBCommandClass::of<T>());
    }
    static void registerCommandSet(const QXBCommandSet& set);
    static bool isRegistered(const std::string& commandName);

    // The dispatcher (webView:handleShouldStartLoadWithRequest:navigationType:
    // onViewController:). Answers true for any URL whose scheme is not
    // exactly "zz". For a bridge URL: makes the command (when the name is
    // registered and the page may run it, and the URL is not longer than
    // QXBUrl::kMaxLength) and runs it, evaluates
    // "Api.queueReady()" in the web view in every case, and answers false.
    static bool webView(platform::WebView& webView, const std::string& url,
                        platform::NavigationType navigationType,
                        const std::shared_ptr<ui::ViewController>& viewController);

    // What the pages of the web view may run; a web view without one runs
    // nothing. Kept for as long as the web view lives.
    static void setOrigin(const platform::WebView& webView, QXBOrigin origin);
    static QXBOrigin originOf(const platform::WebView& webView);

    // Feature name → version of every bridge feature there is, fresh each call.
    static Dictionary qxbOptions();
    // The options as meta tags for markup pages, between two marker comments.
    static std::string injectedHTML();
    // The URL for a landing page: its leading scheme made "http" and the
    // options appended to its query (before any fragment).
    static std::string convertQXBUrl(std::string_view url);
};

}  // namespace velmo
