#pragma once

// Operations the rest of the application shares: where persistent files live
// and how values are archived into them, temporary file names, URL text,
// device questions, a few text helpers and the table of US states. They keep
// no state and may be called from any thread, except the screen helpers at
// the end, which belong to the main run loop.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Http.h"
#include "platform/Value.h"

namespace velmo::platform {
class WebView;
}
namespace velmo::ui {
class ViewController;
}

namespace velmo {

class QXUtility {
  public:
    // --- Files -----------------------------------------------------------

    // The documents directory joined with "name.type"
    // ("ArchivedContentItems", "plist" → ".../Documents/ArchivedContentItems.plist").
    static std::string pathForPersistedObject(std::string_view name, std::string_view type);

    // Reads a value archived with saveObject. None when the file is missing;
    // a file that does not decode is moved aside (so a later save does not
    // lose it), logged, and answers none as well.
    static std::optional<Value> loadObjectFromPath(const std::string& path);
    // Archives the value (a property list) and replaces the whole file
    // atomically. Answers whether the file was written.
    static bool saveObject(const Value& object, const std::string& path);

    // The process's private temporary directory joined with the base name
    // followed by the current time in seconds since 1970 with six decimals
    // ("feed1700000000.250000"). A "/" in the base name is replaced so the
    // name stays inside that directory.
    static std::string temporaryFileNameFromBaseName(std::string_view baseName = {});

    // Marks an existing file as excluded from backups (whatever the flag, as
    // the application has always done) with the extended attribute
    // "user.velmo.exclude-from-backup" set to the byte 1. Answers false when
    // the file is missing or the file system does not take the attribute.
    static bool setBackupFlag(bool flag, const std::string& path);

    // --- Device ----------------------------------------------------------

    static bool oniPad();
    static bool orientationIsLandscape();
    // False on a simulator; otherwise true for a phone model.
    static bool deviceCanMakePhoneCall();

    // --- URL text --------------------------------------------------------

    // Percent-encodes the UTF-8 bytes of the text for use as a query value:
    // everything except ASCII letters, digits, "-", "_" and "~".
    static std::string stringByURLEncodingStringParameter(std::string_view text);
    // Replaces "%XX" escapes by their bytes ("+" stays as it is); a "%" not
    // followed by two hex digits is kept. None when the result is not UTF-8.
    static std::optional<std::string> stringByDecodingPercentEscapes(std::string_view text);
    // The pieces of the URL's query ("a=1&b=2") with exactly one "=" as keys
    // and values, not decoded. None when the URL has no query.
    static std::optional<Dictionary> paramsForURL(std::string_view url);
    // The text after the first "/url/", percent-decoded twice; none without
    // "/url/" or when it does not decode.
    static std::optional<std::string> originalURLFromImageServiceURL(std::string_view text);
    // A GET request for the URL, carrying the agent as "User-Agent" when one
    // is given.
    static platform::HttpRequest requestWithUserAgent(std::string_view userAgent,
                                                      std::string_view url);

    // --- Text ------------------------------------------------------------

    // Removes every space and cuts the rest to at most maxLength characters
    // (never inside a UTF-8 sequence).
    static std::string stripSpacesAndShortenString(std::string_view text, std::size_t maxLength);
    // Replaces every "__RANDOM__" with one random number from 10 to 40000000
    // (the same number for every occurrence in the text).
    static std::string populateStringWithRandomNumbers(std::string_view text);

    // --- US states (the 50 states and the District of Columbia) ----------

    // The name for a two-letter USPS code ("DC" → "District of Columbia").
    static std::optional<std::string> stateNameForAbbreviation(std::string_view code);
    // Codes in alphabetical order, and the names in the same order.
    static std::vector<std::string> allStateAbbreviations();
    static std::vector<std::string> allStateNames();

    // --- Screens (main run loop only) ------------------------------------

    // From the window's root screen, follows presented screens to the
    // front-most one. None when the window has no root screen.
    static std::shared_ptr<ui::ViewController> findDefaultViewController();
    // Stops the web view from scrolling.
    static void disableScrollingOnWebView(platform::WebView& webView);
};

}  // namespace velmo
