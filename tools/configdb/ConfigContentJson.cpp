/*
 * Reads the JSON description into a ContentSource with nlohmann::json. Small helpers fetch a key
 * from an object, return a default when it is absent or null, and throw Malformed when it has the
 * wrong type. readContentSource reads the top-level settings and the about pages, then passes each
 * feed to readFeed, which passes each item to readItem. The first Malformed thrown anywhere ends
 * the read, with its message copied to error. Key uniqueness, categories and counts are left to
 * expandContent's validation.
 */
#include "configdb/ConfigContentJson.h"

#include <nlohmann/json.hpp>

namespace velmo::configdb {

namespace {

using Json = nlohmann::json;

// Thrown only inside this file and caught in readContentSource, so a
// malformed entry anywhere ends the whole read with one message.
struct Malformed {
    std::string message;
};

// Absent and null keys both give the fallback, so "subtitle": null reads as no subtitle; a number
// or any other non-string throws.
std::string text(const Json& object, const char* key, std::string fallback = {}) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return fallback;
    if (!it->is_string())
        throw Malformed{std::string("\"") + key + "\" must be a string"};
    return it->get<std::string>();
}

// is_number_integer rejects floating values such as 1800.0, even when they are whole.
std::int64_t integer(const Json& object, const char* key, std::int64_t fallback) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return fallback;
    if (!it->is_number_integer())
        throw Malformed{std::string("\"") + key + "\" must be an integer"};
    return it->get<std::int64_t>();
}

std::vector<std::string> texts(const Json& object, const char* key) {
    std::vector<std::string> out;
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return out;
    if (!it->is_array())
        throw Malformed{std::string("\"") + key + "\" must be an array"};
    for (const auto& element : *it) {
        if (!element.is_string())
            throw Malformed{std::string("\"") + key + "\" must hold strings only"};
        out.push_back(element.get<std::string>());
    }
    return out;
}

// A missing or null key gives a static empty array, so callers loop without a check. A present key
// returns the element inside object, which stays valid while object does.
const Json& array(const Json& object, const char* key) {
    static const Json empty = Json::array();
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return empty;
    if (!it->is_array())
        throw Malformed{std::string("\"") + key + "\" must be an array"};
    return *it;
}

SourceItem readItem(const Json& j, const std::string& feedKey) {
    if (!j.is_object())
        throw Malformed{"an item of " + feedKey + " is not an object"};
    SourceItem item;
    // Kind defaults to article when absent.
    const std::string kind = text(j, "kind", "article");
    if (kind == "article") {
        item.kind = ItemKind::Article;
    } else if (kind == "video") {
        item.kind = ItemKind::Video;
    } else if (kind == "tweet") {
        item.kind = ItemKind::Tweet;
    } else {
        throw Malformed{"unknown item kind \"" + kind + "\" in " + feedKey};
    }
    // A tweet's text is its title, as the lists show it.
    item.title = item.kind == ItemKind::Tweet ? text(j, "text") : text(j, "title");
    if (item.title.empty())
        throw Malformed{"an item of " + feedKey + " has no " +
                        (item.kind == ItemKind::Tweet ? "text" : "title")};
    item.subtitle = text(j, "subtitle");
    item.excerpt = text(j, "excerpt");
    item.paragraphs = texts(j, "paragraphs");
    item.source = text(j, "source");
    item.imageCaption = text(j, "caption");
    item.keywords = texts(j, "keywords");
    item.durationSeconds = integer(j, "duration", 0);
    item.screenName = text(j, "account");
    return item;
}

SourceFeed readFeed(const Json& j) {
    if (!j.is_object())
        throw Malformed{"a feed is not an object"};
    SourceFeed feed;
    feed.category = text(j, "category");
    feed.key = text(j, "key");
    if (feed.key.empty())
        throw Malformed{"a feed has no key"};
    // The title defaults to the key, and the publisher to a fixed name.
    feed.title = text(j, "title", feed.key);
    feed.source = text(j, "source", "Velmo");
    feed.headerTitle = text(j, "headerTitle");
    feed.headerImage = text(j, "headerImage");
    for (const auto& item : array(j, "items"))
        feed.items.push_back(readItem(item, feed.key));
    return feed;
}

}  // namespace

std::optional<ContentSource> readContentSource(const std::string& jsonText, std::string* error) {
    // With exceptions turned off, bad syntax yields a discarded value instead of a thrown error.
    const Json root = Json::parse(jsonText, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        if (error)
            *error = "the content description is not a JSON object";
        return std::nullopt;
    }
    try {
        ContentSource source;
        source.backend = text(root, "backend", source.backend);
        while (!source.backend.empty() && source.backend.back() == '/')
            source.backend.pop_back();
        source.newestPubDate = integer(root, "newestPubDate", source.newestPubDate);
        source.pubDateStep = integer(root, "pubDateStep", source.pubDateStep);
        source.schemaVersion = integer(root, "schemaVersion", source.schemaVersion);
        source.breakingNewsTitle = text(root, "breakingNewsTitle", source.breakingNewsTitle);
        for (const auto& page : array(root, "aboutPages")) {
            if (!page.is_object())
                throw Malformed{"an about page is not an object"};
            // A missing key or title becomes empty here; expandContent's validation rejects an
            // empty page key.
            source.aboutPages.push_back(
                {text(page, "key"), text(page, "title"), texts(page, "paragraphs")});
        }
        for (const auto& feed : array(root, "feeds"))
            source.feeds.push_back(readFeed(feed));
        return source;
    } catch (const Malformed& m) {
        if (error)
            *error = m.message;
        return std::nullopt;
    }
}

}  // namespace velmo::configdb
