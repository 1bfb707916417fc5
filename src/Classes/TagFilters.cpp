/*
 * Builds, reads and interprets tag filters: fixed defaults, the stored array under a preference
 * key, the section a filter names and its "/Home" metric path.
 */
#include "Classes/TagFilters.h"

#include "platform/Platform.h"

namespace velmo::tag_filters {

Tags defaultTagFilter() {
    return {kTopics, kTopStories, kArticles};
}

Tags mostPopularFilter() {
    return {kTopics, kMostPopular, kArticles};
}

// Entries that are not strings are skipped; if none remain, the fallback is returned.
Tags stored(std::string_view key, const Tags& fallback) {
    Tags tags;
    if (auto array = platform::current().preferences().arrayForKey(key)) {
        for (const Value& tag : *array) {
            if (const std::string* text = tag.string())
                tags.push_back(*text);
        }
    }
    return tags.empty() ? fallback : tags;
}

// Example: ["topics", "topstories", "articles"] gives "topstories", while ["shows", "videos"]
// gives "shows". An empty filter gives "".
std::string sectionOf(const Tags& tags) {
    if (tags.size() > 2)
        return tags[1];
    return tags.empty() ? std::string() : tags[0];
}

// Example: the default filter gives "/Home/topics/topstories/articles"; an empty one gives
// "/Home".
std::string homeMetricPath(const Tags& tags) {
    std::string path = "/Home";
    for (const std::string& tag : tags)
        path += "/" + tag;
    return path;
}

}  // namespace velmo::tag_filters
