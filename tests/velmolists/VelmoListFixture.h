#pragma once

// Content for the story-list tests: three feeds of top stories (A 100,
// B 101, C 102) and the article bar's feed (200), a search feed (300), with
// list ads set up so that ad rows can appear.
//
// Top stories, newest first ("id desc"):
//   1006 C, 1005 C, 1004 B, 1003 A, 1002 A, 1001 A
// Bar stories: 2002, 2001 (feed 200). Search results: 3001-3003 (feed 300),
// tagged "|search|one|", "|search|two|" ... so a filter picks 1, 2 or 3.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/VelmoDataSource.h"
#include "support/ContentDatabaseTest.h"

namespace velmo::testing {

inline const std::vector<std::string> kTopStoriesTags = {"topics", "topstories", "articles"};
inline const std::vector<std::string> kBarTags = {"bar", "articles"};

std::vector<ContentRow> velmoContent();

std::vector<std::int64_t> idsOf(const DataSource::Rows& rows);
// Row by row: "ad", "weather" or the story's id.
std::vector<std::string> shapeOf(const DataSource::Rows& rows);

class VelmoListTest : public ContentDatabaseTest {
  protected:
    void SetUp() override;

    // Makes list ads available in every section ("Advertising") and sets the
    // "ListAdPlacement" section.
    static void enableListAds(const Dictionary& placement);

    std::shared_ptr<VelmoDataSource> makeDataSource(std::optional<std::string> savedFilterKey);
};

}  // namespace velmo::testing
