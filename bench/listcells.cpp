// The cost of showing a story list of 3,000 rows from the 100,000-item
// database: a screen of rows dressed by the dark theme's article formatter
// (what the desktop list does when rows come into sight: it asks a row for
// its look only when the row is bound), the list's own questions on a
// reload (row count and look), and, for comparison, dressing every row of
// the list at once. "list_kb" is the memory the list's rows hold (resident
// size before and after the data source reads them).

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "Classes/Database/WritableDatabaseManager.h"
#include "lists/WovenArticleDataSource.h"
#include "lists/ZoomList.h"
#include "lists/ZoomListFormatter.h"
#include "platform/PropertyList.h"
#include "platform/headless/HeadlessPlatform.h"
#include "qxkernel/Database/QXDatabaseManager.h"
#include "qxkernel/Utility/QXConfigManager.h"
#include "support/BenchPrograms.h"
#include "support/TempDir.h"

namespace {

using namespace velmo;

constexpr int kItems = 100000;
constexpr int kRows = 3000;
constexpr int kScreenRows = 8;  // a phone screen of 90-point rows, and a few around

struct Setup {
    testing::TempDir dir{"velmo-bench-listcells"};
    std::unique_ptr<platform::HeadlessPlatform> platform;
    std::shared_ptr<WritableDatabaseManager> content;
    std::shared_ptr<ZoomList> list;
    long listKb = 0;

    Setup() {
        platform = testing::benchPlatform(dir.file("data"));
        content = testing::generatedContentDatabase(dir.path(), kItems);
        auto settings =
            plist::readFile(std::string(VELMO_SOURCE_DIR) + "/resources/config/settings.plist");
        if (!settings)
            throw std::runtime_error("no shipped settings");
        QXConfigManager::configureWithDictionary(*settings);

        const long before = testing::processStatusKiB("VmRSS");
        auto rows = DataSource::create<WovenArticleDataSource>(content, nullptr);
        rows->filterByTags({"articles"}, nullptr, std::string("id desc"), std::nullopt, kRows);
        list = std::make_shared<ZoomList>(rows);
        list->setFormatter(ZoomListFormatter::formatterForName("VelmoArticleCellFormatter-Dark"));
        list->setFeaturedFormatter(nullptr);
        listKb = testing::processStatusKiB("VmRSS") - before;
        if (list->numberOfRows(0) < kRows)
            throw std::runtime_error("the list has fewer rows than asked");
    }
};

Setup& setup() {
    static Setup shared;
    return shared;
}

void BM_DressAScreenOfRows(benchmark::State& state) {
    auto& s = setup();
    int first = 0;
    for (auto _ : state) {
        // Scrolling on: the next screen of rows each time.
        for (int row = first; row < first + kScreenRows; ++row)
            benchmark::DoNotOptimize(s.list->rowInfo(0, row % kRows));
        first = (first + kScreenRows) % kRows;
    }
    state.counters["list_kb"] = static_cast<double>(s.listKb);
    state.SetItemsProcessed(state.iterations() * kScreenRows);
}
BENCHMARK(BM_DressAScreenOfRows)->Unit(benchmark::kMicrosecond);

void BM_ReloadQuestions(benchmark::State& state) {
    auto& s = setup();
    for (auto _ : state) {
        int rows = 0;
        for (int section = 0; section < s.list->numberOfSections(); ++section)
            rows += s.list->numberOfRows(section);
        benchmark::DoNotOptimize(rows);
        benchmark::DoNotOptimize(s.list->listLook());
    }
}
BENCHMARK(BM_ReloadQuestions)->Unit(benchmark::kMicrosecond);

void BM_DressEveryRow(benchmark::State& state) {
    auto& s = setup();
    for (auto _ : state) {
        for (int row = 0; row < kRows; ++row)
            benchmark::DoNotOptimize(s.list->rowInfo(0, row));
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_DressEveryRow)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
