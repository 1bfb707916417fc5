/*
 * Stateless helpers for the product's row decisions. They build formatter and dot-image names from
 * section, tags and theme, detect a tweet by its last tag, estimate text height from a glyph
 * count, and parse a tweet's structured text from JSON. Only colorTheme reads stored preferences.
 */
#include "lists/VelmoCellRules.h"

#include <cmath>

#include "Classes/Database/ContentItem.h"
#include "platform/AsciiText.h"
#include "platform/Json.h"
#include "platform/Platform.h"
#include "qxkernel/Utility/PreferenceKeys.h"

namespace velmo::velmo_cells {

std::string colorTheme() {
    return platform::current()
        .preferences()
        .stringForKey(prefs::kColorTheme)
        .value_or(std::string(prefs::kColorThemeDark));
}

std::string formatterNameFor(const std::string& adSection, const std::vector<std::string>& tags,
                             const std::string& theme) {
    std::string base = "VelmoArticleCellFormatter";
    // The search section wins over the tag test: section "search" with tags ending in "twitter"
    // and theme "Dark" gives "VelmoSearchListFormatter-Dark".
    if (adSection == "search")
        base = "VelmoSearchListFormatter";
    else if (!tags.empty() && tags.back() == "twitter")
        base = "VelmoTwitterCellFormatter";
    return base + "-" + theme;
}

std::string readDotImage(const std::string& section, const std::string& theme,
                         AllTopicsSections allTopics) {
    // With the default argument, section "search" and theme "Dark" give
    // "dot_alltopics_darktheme.png"; with TopicsOnly the same section gives "dot_search.png".
    const bool allTopicsDot =
        section == "topics" ||
        (allTopics == AllTopicsSections::TopicsAndSearch && section == "search");
    if (allTopicsDot)
        return "dot_alltopics_" + asciiLowercase(theme) + "theme.png";
    return "dot_" + section + ".png";
}

bool isTweet(const ContentItem& item) {
    const auto& tags = item.tags();
    return tags && !tags->empty() && tags->back() == "twitter";
}

double estimatedTextHeight(const std::string& text, double width, double maxHeight,
                           double fontSize) {
    if (text.empty() || width <= 0)
        return 0;
    // About half an em per glyph in the system font; lines 1.2 em apart.
    // Counted in code points, not bytes.
    std::size_t glyphs = 0;
    for (unsigned char c : text) {
        // UTF-8 continuation bytes (10xxxxxx) are skipped, so each code point counts once.
        if ((c & 0xC0) != 0x80)
            ++glyphs;
    }
    // Example with the defaults: 300 / 7 gives 42 glyphs a line; 100 glyphs need 3 lines of
    // ceil(16.8) = 17 points, 51 in all, under the 100-point cap.
    const double perLine = std::max(1.0, std::floor(width / (fontSize * 0.5)));
    const double lines = std::ceil(static_cast<double>(glyphs) / perLine);
    return std::min(maxHeight, lines * std::ceil(fontSize * 1.2));
}

double tweetExtraHeight(const std::string& text) {
    // Text up to 30 points tall adds nothing; the 51-point example adds 21, and the default cap
    // limits the extra to 70.
    return std::max(0.0, estimatedTextHeight(text) - 30);
}

TweetText tweetText(const std::string& extraData) {
    TweetText tweet;
    auto parsed = json::parse(extraData);
    // Unparsable data gives empty texts and no links; a missing "structured_text" array keeps only
    // the screen name.
    if (!parsed)
        return tweet;
    tweet.screenName = (*parsed)["twitter_screen_name"].stringOr("");
    const Array* parts = (*parsed)["structured_text"].array();
    if (!parts)
        return tweet;
    for (const Value& part : *parts) {
        if (const std::string* plain = part.string()) {
            tweet.message += *plain;
            continue;
        }
        if (!part.dictionary())
            continue;
        std::string label = part["label"].stringOr("");
        if (const std::string* url = part["url"].string())
            tweet.links.push_back(TweetLink{label, *url});
        // The label joins the message whether or not the object carries a url.
        tweet.message += label;
    }
    return tweet;
}

}  // namespace velmo::velmo_cells
