#pragma once

// Small helpers shared by commands: argument checks, query strings, the
// screen to present from, the text-message composer and Base64.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Value.h"

namespace velmo {

namespace ui {
class ViewController;
}
class QXBMessageComposeViewController;
class QXBMessageComposeDelegate;

class QXBUtilities {
  public:
    QXBUtilities() = delete;

    // The value when it is a string / array / dictionary, else null.
    static Value validateStringParam(const Value& value);
    static Value validateArrayParam(const Value& value);
    static Value validateDictionaryParam(const Value& value);
    // The value when it is an array, else a one-element array holding it;
    // null stays null.
    static Value safeArrayParameter(const Value& value);

    // Parses a query the way commands parse theirs, except that "+" reads as
    // a blank. None for an empty query.
    static std::optional<Dictionary> argumentsFromQueryString(std::string_view query);

    // Whether the host of the address can be reached now (for an empty or
    // unreadable address: whether the network is up at all).
    static bool isNetworkReachable(const std::string& url);
    // "true", "1", "YES", "yes" read as true, any other text as false;
    // absent reads as `otherwise`.
    static bool flagParam(const std::optional<std::string>& text, bool otherwise);
    // From the window's root screen, follows presented screens to the
    // front-most one; none without a root.
    static std::shared_ptr<ui::ViewController> findDefaultViewController();

    // Presents a text-message composer (animated) from the screen, as a form
    // sheet on a tablet. Answers the composer, none without a screen.
    static std::shared_ptr<QXBMessageComposeViewController> showMessageComposerWithRecipients(
        std::vector<std::string> recipients, std::string body,
        const std::shared_ptr<ui::ViewController>& onViewController,
        std::weak_ptr<QXBMessageComposeDelegate> delegate);
};

// Base64 of byte buffers: standard alphabet, "=" padding, no line breaks;
// decoding reads the text as ASCII and skips every character outside the
// alphabet.
namespace QXBBase64 {
std::string qxb_base64EncodedString(const Bytes& bytes);
Bytes qxb_dataFromBase64String(std::string_view text);
}  // namespace QXBBase64

}  // namespace velmo
