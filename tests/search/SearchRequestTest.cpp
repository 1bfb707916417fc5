// The search request: its address, the endpoint's scheme, the answer cache.

#include <gtest/gtest.h>

#include "Classes/Database/MediaCache.h"
#include "search/SearchFixture.h"

namespace velmo::testing {
namespace {

// Every request ends with this fixed return-fields parameter, whose commas are percent-encoded as
// %2C.
constexpr const char* kFields =
    "return-fields=data%2Chtml_fragment%2Ckeywords%2Coverflow_url%2Cpub_date%2Cresources%2Ctags%"
    "2Ctext_relevance%2Ctitle";

TEST_F(SearchTest, AQueryWithAnAmpersandAndBlanksIsSentEscapedWithTheDefaultSize) {
    answer(200, searchAnswer({{1, "Fish"}}));
    searchAndWait("fish & chips");
    ASSERT_EQ(requestTargets().size(), 1u);
    // The blanks become %20 and the ampersand becomes %26, so the whole text stays one q
    // parameter. With no ResultSize configured, size is 30.
    EXPECT_EQ(requestTargets()[0],
              std::string("/2011-02-01/search?q=fish%20%26%20chips&size=30&") + kFields);
}

TEST_F(SearchTest, TheConfiguredSizeIsAskedFor) {
    configure(endpoint(), Dictionary{{"ResultSize", Value(5)}});
    answer(200, searchAnswer({{1, "Fish"}}));
    // The two UTF-8 bytes of the accented letter are escaped one by one as %C3%A9, and ResultSize
    // 5 replaces the default 30.
    searchAndWait("caf\xC3\xA9");
    ASSERT_EQ(requestTargets().size(), 1u);
    EXPECT_EQ(requestTargets()[0], std::string("/2011-02-01/search?q=caf%C3%A9&size=5&") + kFields);
}

TEST_F(SearchTest, AnEndpointGetsHttpOnlyWhenItNamesNoScheme) {
    const std::pair<const char*, const char*> cases[] = {
        {"search.example.test", "http://search.example.test"},
        {"http://search.example.test", "http://search.example.test"},
        {"https://search.example.test", "https://search.example.test"},
        {"HTTPS://search.example.test", "HTTPS://search.example.test"},
        {"127.0.0.1:8780/search", "http://127.0.0.1:8780/search"},
    };
    for (const auto& [configured, used] : cases) {
        // configure is called again on each round, so every case starts from a section holding
        // only its own endpoint.
        configure(configured);
        EXPECT_EQ(service()->serviceURL(), used) << configured;
    }
    // An empty endpoint stays empty instead of becoming a bare scheme.
    configure("");
    EXPECT_EQ(service()->serviceURL(), "");
}

TEST_F(SearchTest, TheSameSearchWithinTenMinutesIsAnsweredFromTheCache) {
    answer(200, searchAnswer({{1, "Harbor"}}));
    EXPECT_EQ(titles(*searchAndWait("harbor")), std::vector<std::string>{"Harbor"});
    answer(200, searchAnswer({{2, "Bridge"}}));
    // 599 seconds is still inside ten minutes (600 s), so the cached "Harbor" answers and no
    // second request is made. Two more seconds make 601, which passes the limit, so the new
    // "Bridge" answer is fetched.
    advance(599);
    EXPECT_EQ(titles(*searchAndWait("harbor")), std::vector<std::string>{"Harbor"});
    EXPECT_EQ(requestTargets().size(), 1u);

    advance(2);
    EXPECT_EQ(titles(*searchAndWait("harbor")), std::vector<std::string>{"Bridge"});
    EXPECT_EQ(requestTargets().size(), 2u);
}

TEST_F(SearchTest, WithoutTheCacheEverySearchAsks) {
    configure(endpoint(), Dictionary{{"UseCache", Value(false)}});
    answer(200, searchAnswer({{1, "Harbor"}}));
    searchAndWait("harbor");
    searchAndWait("harbor");
    EXPECT_EQ(requestTargets().size(), 2u);
    // With UseCache false, nothing is written to the media cache at all.
    EXPECT_EQ(MediaCache::instance()->entryCount(), 0u);
}

TEST_F(SearchTest, FailedAnswersAreNotCached) {
    // The 500 answer is not kept, so the identical second search asks the server again and gets
    // the 200 answer.
    answer(500, "busy");
    searchAndWait("harbor");
    answer(200, searchAnswer({{1, "Harbor"}}));
    EXPECT_EQ(titles(*searchAndWait("harbor")), std::vector<std::string>{"Harbor"});
    EXPECT_EQ(requestTargets().size(), 2u);
}

}  // namespace
}  // namespace velmo::testing
