/*
 * Builds search answers in the shape the search domain sends. hitObject turns one Hit into a
 * dictionary whose data fields are each wrapped in a one-element array, with "data" and
 * "resources" themselves written as JSON text. searchAnswer wraps the hits with a count and a
 * rank.
 */
#include "support/SearchHits.h"

#include "platform/Json.h"

namespace velmo::testing {

Dictionary hitObject(const Hit& hit) {
    const std::string id = std::to_string(hit.id);
    const std::string sourceUrl =
        hit.sourceUrl.empty() ? "http://news.test/" + id + "-story" : hit.sourceUrl;
    Dictionary inner{{"subtitle", Value("Subtitle " + id)},
                     {"digest", Value("digest-" + id)},
                     {"excerpt", Value("About " + hit.title)},
                     {"sort_method", Value(0)},
                     {"parent_fk", Value(100)}};
    Dictionary resources{{"component_name", Value("article")},
                         {"icon_url", Value("http://news.test/" + id + "-thumb.jpg")},
                         {"source", Value("Velmo")},
                         {"source_url", Value(sourceUrl)}};
    auto one = [](Value value) { return Value(Array{std::move(value)}); };
    // pub_date is 1800000000 plus the id, as text, so a larger id means a later date; id 5 gives
    // "1800000005".
    Dictionary data{{"title", one(Value(hit.title))},
                    {"html_fragment", one(Value(hit.htmlFragment))},
                    {"tags", one(Value("|topics|world|"))},
                    {"keywords", Value(Array{})},
                    {"pub_date", one(Value(std::to_string(1800000000 + hit.id)))},
                    {"text_relevance", one(Value(std::to_string(hit.relevance)))},
                    {"data", one(Value(json::write(Value(inner))))},
                    {"resources", one(Value(json::write(Value(resources))))}};
    // overflow_url is present only when the hit sets one.
    if (!hit.overflowUrl.empty())
        data.set("overflow_url", one(Value(hit.overflowUrl)));
    return Dictionary{{"id", Value(id)}, {"data", Value(std::move(data))}};
}

std::string searchAnswer(const std::vector<Hit>& hits) {
    Array list;
    for (const Hit& hit : hits)
        list.emplace_back(hitObject(hit));
    // found is the number of hits given, and start is 0 for every answer.
    Dictionary found{{"found", Value(static_cast<long>(hits.size()))},
                     {"start", Value(0)},
                     {"hit", Value(std::move(list))}};
    return json::write(
        Value(Dictionary{{"rank", Value("-text_relevance")}, {"hits", Value(std::move(found))}}));
}

}  // namespace velmo::testing
