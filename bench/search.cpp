// A search answer of 100 hits turned into the rows of the results list: the
// hits parsed, made into search items (duplicates dropped, relevance
// order), the search data source made over them with its ad rows, and every
// row described as the list screen hands it to the backend. The floor is
// the JSON parse of the same answer alone.
//   rows        answer text → rows of the results list (the whole way)
//   items       answer text → ordered search items (no list)
//   floor_json  the answer's JSON text parsed into values

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/OrvaneNewsSearchDataSource.h"
#include "Classes/QenvoAppDelegateBase.h"
#include "lists/ZoomList.h"
#include "platform/Json.h"
#include "platform/headless/HeadlessPlatform.h"
#include "services/QXContentSearchOperation.h"
#include "services/QXSearchContentItem.h"
#include "support/ContentDatabaseTest.h"
#include "support/ListAds.h"
#include "support/SearchHits.h"
#include "support/TempDir.h"

namespace {

using namespace velmo;

constexpr int kHits = 100;

std::string answer() {
    std::vector<velmo::testing::Hit> hits;
    const std::string body(3000, 'p');
    for (int i = 0; i < kHits; ++i) {
        velmo::testing::Hit hit{1000 + i, "Harbor story " + std::to_string(i), (i * 37) % 50};
        hit.overflowUrl = "http://127.0.0.1:8780/overflow/" + std::to_string(i) + ".html";
        hit.htmlFragment = "<p>" + body + "</p>";
        hits.push_back(std::move(hit));
    }
    return velmo::testing::searchAnswer(hits);
}

struct Setup {
    Setup() : data("velmo-bench-search"), body(answer()) {
        platform::HeadlessOptions options;
        options.dataDirectory = data.path();
        options.bundleDirectory = VELMO_BUNDLE_DIR;
        headless = std::make_unique<platform::HeadlessPlatform>(std::move(options));
        db = WritableDatabaseManager::initWithName("contentVelmo");
        delegate = std::make_shared<velmo::testing::ContentTestDelegate>();
        delegate->useDatabase(db);
        QenvoAppDelegateBase::setShared(delegate);
        velmo::testing::enableListAds(Dictionary{});
    }
    ~Setup() {
        headless->loop().runUntilIdle();
        delegate.reset();
        db.reset();
        headless.reset();
    }
    velmo::testing::TempDir data;
    std::string body;
    std::unique_ptr<platform::HeadlessPlatform> headless;
    std::shared_ptr<WritableDatabaseManager> db;
    std::shared_ptr<velmo::testing::ContentTestDelegate> delegate;
};

SearchContentItemList itemsOf(const std::string& body) {
    auto hits = QXContentSearchOperation::hitsOfAnswer(body);
    return hits ? QXContentSearchOperation::resultsForHits(*hits, "harbor")
                : SearchContentItemList{};
}

void BM_SearchAnswerToRows(benchmark::State& state) {
    Setup setup;
    std::size_t rows = 0;
    for (auto _ : state) {
        SearchContentItemList items = itemsOf(setup.body);
        auto source = OrvaneNewsSearchDataSource::create(
            ContentItemList(items.begin(), items.end()), "harbor");
        ZoomList list(source);
        rows = static_cast<std::size_t>(list.numberOfRows(0));
        for (int row = 0; row < list.numberOfRows(0); ++row)
            benchmark::DoNotOptimize(list.rowInfo(0, row));
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_SearchAnswerToRows)->Unit(benchmark::kMillisecond);

void BM_SearchAnswerToItems(benchmark::State& state) {
    const std::string body = answer();
    for (auto _ : state)
        benchmark::DoNotOptimize(itemsOf(body));
}
BENCHMARK(BM_SearchAnswerToItems)->Unit(benchmark::kMillisecond);

void BM_FloorJson(benchmark::State& state) {
    const std::string body = answer();
    for (auto _ : state)
        benchmark::DoNotOptimize(json::parse(body));
    state.counters["answer_kb"] = static_cast<double>(body.size()) / 1024.0;
}
BENCHMARK(BM_FloorJson)->Unit(benchmark::kMillisecond);

}  // namespace
