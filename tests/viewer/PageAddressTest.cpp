// The address a story screen loads: the page's parameters in order and
// encoded, the screen's geometry, the list the story was opened from.

#include <gtest/gtest.h>

#include "ViewerFixture.h"
#include "viewer/MWHtmlPackage.h"
#include "viewer/MWPageAddress.h"
#include "viewer/OrvaneNewsSearchMarrowcapViewer.h"

namespace velmo::testing {
namespace {

std::string queryOf(const std::string& url) {
    auto question = url.find('?');
    return question == std::string::npos ? std::string() : url.substr(question + 1);
}

TEST_F(ViewerTest, StoryOpenedFromAListLoadsTheStartPageWithItsQueryInOrder) {
    auto viewer = openStory("d1", {"d1", "d2", "d3"});
    ASSERT_TRUE(page(*viewer));
    const auto& loads = page(*viewer)->loads();
    ASSERT_EQ(loads.size(), 1u);

    auto startPage = MWHtmlPackage::activeHtmlPackage()->startPage();
    ASSERT_TRUE(startPage);
    EXPECT_TRUE(loads[0].url.starts_with(*startPage + "?")) << loads[0].url;
    // A phone of 320 × 568 points at scale 2.
    EXPECT_EQ(queryOf(loads[0].url),
              "history=NO&digest=d1&w=320&h=568&pd=2.0&dw=320&dh=568&list=d1&list=d2&list=d3");
    // The page's queue may go on once its page is asked for.
    EXPECT_EQ(page(*viewer)->scripts().front(), "Api.queueReady()");
}

TEST_F(ViewerTest, AddressValuesAreEncodedAndArraysRepeatTheirKey) {
    const PageGeometry phone{320.7, 480.2, 1.5, 320, 480};
    struct Case {
        Dictionary parameters;
        std::vector<std::string> list;
        std::string query;
    };
    const Case cases[] = {
        // A blank and a full stop are written as %20 and %2E; quotes, "+",
        // "/" and non-ASCII text as their bytes.
        {Dictionary{{"title", Value("Mr. Smith goes")}, {"q", Value("a+b/c\"é")}},
         {},
         "title=Mr%2E%20Smith%20goes&q=a%2Bb%2Fc%22%C3%A9&w=320&h=480&pd=1.5&dw=320&dh=480"},
        // An array first: "?" before its first element only.
        {Dictionary{{"tag", makeArray({"a", "b"})}, {"x", Value("1")}},
         {"d9"},
         "tag=a&tag=b&x=1&w=320&h=480&pd=1.5&dw=320&dh=480&list=d9"},
        // No parameters: the geometry starts the query.
        {Dictionary{}, {}, "w=320&h=480&pd=1.5&dw=320&dh=480"},
        // A digest that is not letters and digits cannot add parameters.
        {Dictionary{},
         {"x&digest=evil"},
         "w=320&h=480&pd=1.5&dw=320&dh=480&list=x%26digest%3Devil"},
    };
    for (const auto& c : cases) {
        std::string url = pageAddress("file:///p/index.html", c.parameters, phone, c.list);
        EXPECT_EQ(url, "file:///p/index.html?" + c.query);
    }
}

TEST_F(ViewerTest, BreakingNewsTemplateAndSearchAddTheirParameters) {
    // The breaking-news template gets its title and date from the address.
    ASSERT_TRUE(db()->executeUpdate(
        "insert into content_items (id, parent_fk, component_name, app_unique_key, title, "
        "pub_date) values (500, 1, 'detail', 'breakingnewstemplate', 'Breaking News', "
        "1797194400)"));
    auto viewer = makeViewer();
    viewer->loadFromContentItem(item(500));
    push(viewer);
    const std::string query = queryOf(page(*viewer)->loads().at(0).url);
    EXPECT_TRUE(
        query.starts_with("history=NO&id=500&title=Breaking%20News&"
                          "date=Sunday%2C%20Dec%2013%2C%202026%20-%208%3A40pm&w="))
        << query;

    // Search results: the page learns it shows a search hit, and the query.
    auto hit = std::make_shared<OrvaneNewsSearchMarrowcapViewer>();
    hit->setDataSource(makeViewer()->dataSource());
    hit->searchTerms = "harbor bridge";
    hit->loadFromContentItem(itemWithDigest("d2"));
    push(hit);
    EXPECT_NE(page(*hit)->loads().at(0).url.find(
                  "?history=NO&digest=d2&search_item=YES&search_terms=harbor%20bridge&w="),
              std::string::npos)
        << page(*hit)->loads().at(0).url;
    EXPECT_EQ(hit->adArea(), std::optional<std::string>("search"));
}

}  // namespace
}  // namespace velmo::testing
