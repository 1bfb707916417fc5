// The pieces of a streaming request that need no network: the request URL,
// the known-id span per parent and the rows a merge added.

#include <gtest/gtest.h>

#include "Classes/Database/ContentItem.h"
#include "platform/Json.h"
#include "services/QXContentStreamingHelper.h"
#include "services/QXContentStreamingOperation.h"
#include "services/QXContentStreamingUtilities.h"

namespace velmo::testing {
namespace {

std::shared_ptr<ContentItem> item(std::int64_t pk) {
    auto made = std::make_shared<ContentItem>();
    made->setPk(pk);
    return made;
}

std::shared_ptr<ContentItem> ad() {
    return ContentItem::contentItemAsAd("topstories");
}

// The answer read straight from its text gives the items the dictionary form
// of the same JSON gives, member for member, whatever the members' kinds.
TEST(StreamingAnswer, ReadFromTheTextGivesTheItemsOfTheDictionaryForm) {
    const char* answers[] = {
        R"({"content_items": [{"id": 7, "parent_id": 3, "title": "T", "subtitle": "S",
            "component_name": "detail", "app_unique_key": "k", "icon_url": "i", "digest": "d",
            "display_order": 2, "pub_date": 1714339800, "sort_method": 1, "tags": "|a|b|",
            "keywords": "|c|", "excerpt": "E", "html_fragment": "<p>H</p>", "source": "So",
            "source_url": "su", "image_url": "iu", "image_caption": "ic", "duration": 30}]})",
        // Numbers as text, reals and booleans for numbers, wrong kinds for texts.
        R"({"content_items": [{"id": "12abc", "parent_id": 2.9, "display_order": true,
            "pub_date": -4, "title": 5, "tags": ["a"], "keywords": "x", "duration": "8"}]})",
        // A repeated key: the last one counts, also when it is of another kind.
        R"({"content_items": [{"id": 1, "title": "first", "title": "second",
            "extra_data": {"video": "v"}, "extra_data": 3}]})",
        // extra_data as an object (its JSON text, the video addresses read) or as text.
        R"({"content_items": [{"id": 2, "extra_data": {"video": {"iphone": {"high": "h",
            "low": "l"}}, "n": [1, 2.5, null, "\u00e9"]}},
            {"id": 3, "extra_data": "{\"video\": \"w\"}"}]})",
        // No detail without an excerpt or a body; elements that are not objects.
        R"({"content_items": [1, {"id": 4, "source": "only"}, null, {"id": 5, "excerpt": null}]})",
        // Numbers beyond what the fast reader takes: read through the values.
        R"({"content_items": [{"id": 18446744073709551615, "pub_date": 100000000000000000000000,
            "title": "big"}]})",
        R"({"content_items": [], "content_items": [{"id": 9}]})",
    };
    for (const char* text : answers) {
        SCOPED_TRACE(text);
        const auto items = QXContentStreamingOperation::contentItemsOfAnswer(text, nullptr);
        ASSERT_TRUE(items);
        const auto document = json::parse(text);
        ASSERT_TRUE(document);
        std::vector<Dictionary> expected;
        for (const Value& element : *(*document)["content_items"].array()) {
            if (const Dictionary* form = element.dictionary())
                expected.push_back(ContentItem::initWithDictionary(*form)->encodeWithCoder());
        }
        std::vector<Dictionary> read;
        for (const auto& each : *items)
            read.push_back(each->encodeWithCoder());
        EXPECT_EQ(read, expected);
    }
    for (const char* refused : {"", "[]", "{\"content_items\": []}", "{\"content_items\": 3}",
                                "{\"content_items\": [{\"id\": 1}", "{\"x\": [{}]}"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(QXContentStreamingOperation::contentItemsOfAnswer(refused, nullptr));
    }
}

TEST(StreamingURL, ListsOneEntryPerParentInRequestOrder) {
    struct Case {
        const char* name;
        std::vector<QXContentStreamingParameter> parameters;
        std::string expected;
    };
    const Case cases[] = {
        {"one parent", {{item(7), 0, 0}}, "http://svc/stream/p/7/m/0/s/0"},
        {"pull to refresh of two feeds",
         {{item(12), 5120, 0}, {item(34), 877, 0}},
         "http://svc/stream/p/12,34/m/0,0/s/5120,877"},
        {"older items of a feed nothing is known of",
         {{item(9), 0, QXContentStreamingHelper::kNoMinimum - 1}},
         "http://svc/stream/p/9/m/2147483646/s/0"},
        {"three parents",
         {{item(1), 1, 2}, {item(3), 4, 5}, {item(6), 7, 8}},
         "http://svc/stream/p/1,3,6/m/2,5,8/s/1,4,7"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        QXContentStreamingOperation operation(each.parameters, "http://svc/stream", {});
        EXPECT_EQ(operation.createURL(), each.expected);
    }
}

TEST(StreamingParameter, DescribesItselfWithTheParentsId) {
    EXPECT_EQ(QXContentStreamingParameter(item(12), 5120, 0).description(),
              "parent id = 12, maxId = 0, sinceId = 5120");
    QXContentStreamingParameter empty;
    EXPECT_EQ(empty.description(), "parent id = 0, maxId = 0, sinceId = 0");
}

TEST(StreamingHelper, KeepsTheSpanOfRealIdsOnly) {
    QXContentStreamingHelper helper;
    EXPECT_EQ(helper.maxKnownId(), 0);
    EXPECT_EQ(helper.minKnownId(), 2147483647);

    helper.calculateMaxAndSinceIds({item(0), item(15), item(9), item(2147483647), item(-1)});
    EXPECT_EQ(helper.minKnownId(), 9);
    EXPECT_EQ(helper.maxKnownId(), 15);

    helper.calculateMaxAndSinceIds({item(40)});
    EXPECT_EQ(helper.maxKnownId(), 40);
    EXPECT_EQ(helper.minKnownId(), 9);

    helper.calculateInitialMaxAndSinceIds({item(20)});
    EXPECT_EQ(helper.minKnownId(), 20);
    EXPECT_EQ(helper.maxKnownId(), 20);
}

TEST(StreamingNewRows, MarksTheRowsAMergeAdded) {
    auto a = item(5);
    auto b = item(3);
    auto c = item(9);
    auto d = item(7);
    struct Case {
        const char* name;
        ContentItemList prior;
        ContentItemList merged;
        std::set<std::size_t> expected;
    };
    const Case cases[] = {
        {"newer story on top", {a, b}, {c, a, b}, {0}},
        {"newer story and an ad row", {a, b}, {c, a, ad(), b}, {0, 2}},
        {"nothing new", {a, b}, {a, b}, {}},
        {"empty list gets everything", {}, {c, a}, {0, 1}},
        {"older stories appended", {c, d}, {c, d, a, b}, {2, 3}},
        // A prior row missing from the merged list: only the prior side moves
        // on (nothing is marked for it), and every row after the walk's end
        // is taken.
        {"prior row gone", {d, a}, {a, b, item(1)}, {1, 2}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(
            QXContentStreamingUtilities::indexesOfInsertedItemsInOriginal(each.prior, each.merged),
            each.expected);
    }
}

}  // namespace
}  // namespace velmo::testing
