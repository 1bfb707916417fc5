#pragma once

// Where the share templates live in the configuration store, and the pieces
// every family of SharingHelper shares: the template of a channel for a share
// section, the application's download address, the reading of a text from a
// dictionary, tweet shortening and the Facebook "properties" text.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Value.h"

namespace velmo::sharetemplates {

// Placeholders of the templates.
inline constexpr std::string_view kTitle = "__TITLE__";
inline constexpr std::string_view kSummary = "__SUMMARY__";
inline constexpr std::string_view kArticleSummary = "__ARTICLE_SUMMARY__";
inline constexpr std::string_view kLink = "__LINK__";
inline constexpr std::string_view kAppLink = "__APP_LINK__";
inline constexpr std::string_view kTweeter = "__TWEETER__";
inline constexpr std::string_view kGroup = "__GROUP__";
inline constexpr std::string_view kPhotoName = "__PHOTO_NAME__";
inline constexpr std::string_view kFacebookLink = "__FACEBOOK_LINK__";
inline constexpr std::string_view kShortenedUrl = "@SHORTENED_URL@";

// "<channel>" → "Messages" → "<section>" when it is a dictionary.
std::optional<Dictionary> messagesFor(std::string_view channel, std::string_view section);
// The template under the key of such an entry; none when missing.
std::optional<std::string> templateIn(const Dictionary& entry, std::string_view key);

// "AppUrl" of the "Links" section, or "".
std::string appLink();

// A string value, or a number written as text; none for anything else.
std::optional<std::string> textOf(const Dictionary& dictionary, std::string_view key);
// The same, "" when missing.
std::string textOr(const Dictionary& dictionary, std::string_view key);

// Builds the tweet with the title and shortens the title when the tweet is
// over its limit (110 with a URL, 130 without): the title keeps its first
// (limit − 3 − length + title length) characters, trimmed, followed by "...".
std::string shortenTweet(const std::function<std::string(const std::string& title)>& build,
                         const std::string& title, bool hasUrl);

// How the "properties" text treats the entries of "Facebook" → "Links".
enum class PropertiesForm {
    SectionAndTexts,  // link texts get the title; "__FACEBOOK_LINK__" entries are left out
    Page,             // "__FACEBOOK_LINK__" entries are left out
    Photo,            // every entry with a link
};
// The JSON object text of the extra links of a Facebook post; "{}" when there
// are none.
std::string facebookProperties(PropertiesForm form, const std::string& title = {});

}  // namespace velmo::sharetemplates
