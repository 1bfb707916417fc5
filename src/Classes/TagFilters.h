#pragma once

// Tag filters: arrays of two or three tags, [category, kind] or
// [category, feed, kind], that choose what a list shows. The main list's
// filter is stored as "TagFilter", the article bar's as
// "HorizontalNavBarTagFilter".

#include <string>
#include <string_view>
#include <vector>

namespace velmo::tag_filters {

using Tags = std::vector<std::string>;

inline constexpr const char* kTopics = "topics";
inline constexpr const char* kShows = "shows";
inline constexpr const char* kTopStories = "topstories";
inline constexpr const char* kWeather = "weather";
inline constexpr const char* kMostPopular = "mostpopular";
inline constexpr const char* kArticles = "articles";
inline constexpr const char* kVideos = "videos";
inline constexpr const char* kTwitter = "twitter";

// ["topics", "topstories", "articles"]
Tags defaultTagFilter();
// ["topics", "mostpopular", "articles"]
Tags mostPopularFilter();
// The stored filter under the key; the fallback when none (or no string
// tags) is stored.
Tags stored(std::string_view key, const Tags& fallback);
// The list's section: the feed of a three-tag filter, else the category.
std::string sectionOf(const Tags& tags);
// "/Home/" followed by the tags joined with "/".
std::string homeMetricPath(const Tags& tags);

}  // namespace velmo::tag_filters
