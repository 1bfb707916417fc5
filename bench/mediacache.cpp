// The media cache with 10,000 entries: a store (file written, index
// journalled; the index folded into its file every quarter of the entries),
// a fresh read, and the cost of writing the whole index, which the cache
// would pay after every store without its journal. The floor is the same
// bytes written to a file of their own.
//   store/N      setData of a 4 KB resource with N entries in the index
//   read         dataForURL of a fresh entry
//   index/N      the whole index written once, N entries
//   floor_write  the 4 KB written to a file

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

#include "Classes/Database/MediaCache.h"
#include "Classes/Database/MediaCacheIndex.h"
#include "platform/Files.h"
#include "support/TempDir.h"

namespace {

using namespace velmo;

const std::string kResource(4096, 'x');

std::string address(std::int64_t i) {
    return "http://127.0.0.1:8780/media/images/topstories/" + std::to_string(i) + "-thumb.jpg";
}

// A cache of the given size in a directory of its own.
struct Filled {
    explicit Filled(int entries) : directory("velmo-bench-mediacache") {
        cache = std::make_unique<MediaCache>(directory.path());
        for (int i = 0; i < entries; ++i)
            cache->setData(kResource, address(i));
    }
    velmo::testing::TempDir directory;
    std::unique_ptr<MediaCache> cache;
};

void BM_Store(benchmark::State& state) {
    Filled filled(static_cast<int>(state.range(0)));
    std::int64_t next = state.range(0);
    for (auto _ : state)
        filled.cache->setData(kResource, address(next++ % (state.range(0) + 1000)));
    state.counters["entries"] = static_cast<double>(filled.cache->entryCount());
}
BENCHMARK(BM_Store)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_Read(benchmark::State& state) {
    Filled filled(10000);
    std::int64_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(filled.cache->dataForURL(address(i++ % 10000)));
}
BENCHMARK(BM_Read)->Unit(benchmark::kMicrosecond);

void BM_WholeIndex(benchmark::State& state) {
    velmo::testing::TempDir directory("velmo-bench-mediacache-index");
    MediaCacheIndex index(directory.path());
    index.load();
    for (std::int64_t i = 0; i < state.range(0); ++i)
        index.put(address(i), MediaCacheIndex::Entry{std::to_string(i) + ".image", 1.8e9});
    for (auto _ : state)
        index.save();
}
BENCHMARK(BM_WholeIndex)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FloorWrite(benchmark::State& state) {
    velmo::testing::TempDir directory("velmo-bench-mediacache-floor");
    const std::string path = platform::files::join(directory.path(), "floor.image");
    for (auto _ : state) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(kResource.data(), static_cast<std::streamsize>(kResource.size()));
    }
}
BENCHMARK(BM_FloorWrite)->Unit(benchmark::kMicrosecond);

}  // namespace
