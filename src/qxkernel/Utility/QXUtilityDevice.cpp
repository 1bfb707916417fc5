// Device questions and the screen helpers.

#include <algorithm>
#include <cctype>

#include "platform/Platform.h"
#include "platform/WebView.h"
#include "platform/ui/ViewController.h"
#include "qxkernel/Utility/QXUtility.h"

namespace velmo {

namespace {

// Compares ASCII letters without case. std::search returns begin() for an empty part, which equals
// end() when the text is empty too, so the empty case is checked separately and always matches.
bool containsIgnoringCase(std::string_view text, std::string_view part) {
    auto it = std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
    return it != text.end() || part.empty();
}

}  // namespace

bool QXUtility::oniPad() {
    return platform::Platform::current().device().isTablet();
}

bool QXUtility::orientationIsLandscape() {
    return platform::Platform::current().device().isLandscape();
}

bool QXUtility::deviceCanMakePhoneCall() {
    const std::string& model = platform::Platform::current().device().model;
    // The simulator test comes first, so a model named like "iPhone Simulator" answers false.
    if (containsIgnoringCase(model, "simulator"))
        return false;
    return containsIgnoringCase(model, "iphone");
}

// Follows presentedViewController links until a screen presents nothing. A null root skips the
// loop and answers null.
std::shared_ptr<ui::ViewController> QXUtility::findDefaultViewController() {
    auto screen = platform::Platform::current().window().rootViewController();
    while (screen) {
        auto presented = screen->presentedViewController();
        if (!presented)
            break;
        screen = std::move(presented);
    }
    return screen;
}

void QXUtility::disableScrollingOnWebView(platform::WebView& webView) {
    webView.setScrollEnabled(false);
}

}  // namespace velmo
