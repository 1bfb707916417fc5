#pragma once

// The product lists' rules for rows, as plain functions: which formatter a
// list takes, the unread dot's image, what makes a row a tweet, how tall a
// tweet's text is and what its message reads.

#include <string>
#include <vector>

namespace velmo {

class ContentItem;

namespace velmo_cells {

// The stored colour theme ("Dark" when none is stored).
std::string colorTheme();

// "VelmoSearchListFormatter" for the "search" section, else
// "VelmoTwitterCellFormatter" when the tag filter ends in "twitter", else
// "VelmoArticleCellFormatter"; each followed by "-" and the colour theme.
std::string formatterNameFor(const std::string& adSection, const std::vector<std::string>& tags,
                             const std::string& theme);

// Which sections show the all-topics dot rather than their own.
enum class AllTopicsSections { TopicsAndSearch, TopicsOnly };

// "dot_alltopics_<theme>theme.png" (theme in lower case) for the all-topics
// sections, else "dot_<section>.png".
std::string readDotImage(const std::string& section, const std::string& theme,
                         AllTopicsSections allTopics = AllTopicsSections::TopicsAndSearch);

// A tweet row: the item's last tag is "twitter".
bool isTweet(const ContentItem& item);

// The height of a text in the system font of the given size, wrapped in a
// box of the given width and cut at its height. An estimate from average
// glyph widths: the core has no font metrics.
double estimatedTextHeight(const std::string& text, double width = 300, double maxHeight = 100,
                           double fontSize = 14);

// The extra height a tweet's text needs beyond the 30 points a row holds.
double tweetExtraHeight(const std::string& text);

struct TweetLink {
    std::string label;
    std::string url;
};

struct TweetText {
    std::string screenName;  // "twitter_screen_name"
    std::string message;     // the "structured_text" entries joined
    std::vector<TweetLink> links;
};

// The tweet's texts from the item's extra data (JSON): strings as they
// are, objects by their "label", objects with a "url" also as links.
TweetText tweetText(const std::string& extraData);

}  // namespace velmo_cells
}  // namespace velmo
