#pragma once

// The items the streaming service answers with: the children of a parent in
// a content database (the bundle's Velmo.db), plus newer items made up on
// the way, each in the dictionary form the reader reads ("id", "parent_id",
// the item's texts and its detail's).
//
// Newer items copy the newest child of their parent with a new id above
// every id of the database, a new digest, title and source address, so a
// pull to refresh finds something new. They are made once and kept, so
// every request sees the same newer items.

#include <cstdint>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace velmo::backend {

struct StreamQuery {
    std::int64_t parent = 0;
    std::int64_t maxId = 0;    // 0: no upper bound
    std::int64_t sinceId = 0;  // 0: no lower bound
};

class StreamingContent {
  public:
    // Ids above `sinceId` and at most `maxId` (when not 0), newest first,
    // at most `limit` per parent, for `fresh` newer items per parent. None
    // when the database cannot be read.
    std::optional<nlohmann::json> itemsFor(const std::string& databasePath,
                                           const std::vector<StreamQuery>& queries, int fresh,
                                           int limit);
    // Drops the newer items made so far.
    void forget();

  private:
    struct Made {
        std::int64_t id;
        nlohmann::json item;
    };
    // The parent's newer items, made up to `count` (newest last).
    const std::vector<Made>& freshFor(void* db, std::int64_t parent, int count);

    std::mutex mutex_;
    std::string madeFrom_;                            // the database the items were made for
    std::int64_t nextId_ = 0;                         // 0: not known yet
    std::map<std::int64_t, std::vector<Made>> made_;  // by parent
};

}  // namespace velmo::backend
