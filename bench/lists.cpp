// The product rules a story list runs over its rows on every filter run and
// every streamed page: the duplicate rule (one regular expression per story
// address), the feed order and the collation of several feeds. Rows come as
// the content query gives them, feed after feed, so the collation has the
// most moving to do. The lists stop growing at about 100 stories; 1000 shows
// how the quadratic parts grow beyond that.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Classes/Database/ContentItem.h"
#include "Classes/VelmoDataSource.h"

namespace {

using namespace velmo;

constexpr int kFeeds = 5;

// `count` stories spread over the feeds, feed after feed, each with an
// address of the "/<id>-slug" form; every tenth one repeats an earlier
// story's address under another feed.
ContentItemList storiesOfFeeds(int count) {
    ContentItemList rows;
    const int perFeed = count / kFeeds;
    for (int feed = 0; feed < kFeeds; ++feed) {
        for (int i = 0; i < perFeed; ++i) {
            const int id = 100000 - feed * perFeed - i;
            const int story = (i % 10 == 9) ? id + perFeed : id;
            rows.push_back(ContentItem::initWithDictionary(Dictionary{
                {"id", Value(id)},
                {"parent_id", Value(100 + feed)},
                {"title", Value("Story " + std::to_string(id))},
                {"excerpt", Value("About the story")},
                {"source_url", Value("https://news.example/2026/12/13/" + std::to_string(story) +
                                     "-council-votes-on-bus-lanes")},
            }));
        }
    }
    return rows;
}

void BM_RemoveDuplicates(benchmark::State& state) {
    const ContentItemList rows = storiesOfFeeds(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        ContentItemList copy = rows;
        VelmoDataSource::removeDuplicatesInArray(copy);
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RemoveDuplicates)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_FeedOrderAndCollation(benchmark::State& state) {
    const ContentItemList rows = storiesOfFeeds(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const ContentItemList ordering = VelmoDataSource::getContentItemsParentsOrdering(rows);
        auto collated = VelmoDataSource::collateContentItems(rows, ordering);
        benchmark::DoNotOptimize(collated);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FeedOrderAndCollation)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
