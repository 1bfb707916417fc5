#pragma once

// A story found by the search service: a content item made from one hit of
// the answer, with the address where its full body may be found. Its
// display order carries the hit's text relevance, and its extended
// dictionary form tells the page it is a search item ("search_item").
//
// A hit's values are arrays (their first element counts; an empty array is
// none) and its "data" and "resources" members hold JSON text:
//
//   {"id": "1001", "data": {"title": ["Harbor"], "text_relevance": ["12"],
//     "overflow_url": ["http://.../1001.html"], "data": ["{\"digest\":...}"],
//     "resources": ["{\"source_url\":...}"], ...}}

#include <memory>
#include <optional>
#include <string>

#include "Classes/Database/ContentItem.h"

namespace velmo {

class QXSearchContentItem : public ContentItem {
  public:
    // The application unique key of the results' container item.
    static constexpr const char* kContainerKey = "search";

    QXSearchContentItem() = default;
    explicit QXSearchContentItem(const ContentItem& fields) : ContentItem(fields) {}

    // From one hit object.
    static std::shared_ptr<QXSearchContentItem> initWithDictionary(const Dictionary& hit);
    // The parent of every result: pk -1, title "Search: <query>", key "search".
    static std::shared_ptr<QXSearchContentItem> containerItem(const std::string& query);
    // The content-item dictionary a hit stands for (what initWithDictionary
    // hands to the content item's own initialiser).
    static Dictionary contentItemDictionaryForHit(const Dictionary& hit);

    const std::optional<std::string>& overflowUrl() const { return overflowUrl_; }
    void setOverflowUrl(std::optional<std::string> url) { overflowUrl_ = std::move(url); }

  protected:
    void addToDictionaryForm(Dictionary& form, bool verbose) const override;

  private:
    std::optional<std::string> overflowUrl_;
};

}  // namespace velmo
