#pragma once

// Answers of the search domain for tests and benchmarks.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Value.h"

namespace velmo::testing {

// One hit as the search domain sends it: every value an array, "data" and
// "resources" JSON text.
struct Hit {
    std::int64_t id;
    std::string title;
    int relevance = 1;
    std::string sourceUrl{};  // empty: "http://news.test/<id>-story"
    std::string overflowUrl{};
    std::string htmlFragment = "<p>hit body</p>";
};
Dictionary hitObject(const Hit& hit);
// {"rank": "-text_relevance", "hits": {"found": n, "start": 0, "hit": [...]}}
std::string searchAnswer(const std::vector<Hit>& hits);

}  // namespace velmo::testing
