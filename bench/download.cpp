// The configuration database's download on a first start: a gzip-compressed
// database of 100,000 items fetched from a server on 127.0.0.1, inflated,
// checked and put in place of the working file, from the request to the
// delegate's "finished" (BM_DownloadAndReplace100k), beside its floor in the
// same run: `curl | gunzip > file` of the same address (BM_CurlGunzipFloor).
// The download reports its peak memory above what the process held before
// it (peak_mib_over_start) and the compressed size (gzip_mib).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "platform/Files.h"
#include "platform/headless/HeadlessPlatform.h"
#include "qxkernel/Database/QXDatabaseManager.h"
#include "qxkernel/Utility/QXGzip.h"
#include "support/BenchPrograms.h"
#include "support/LocalServer.h"
#include "support/TempDir.h"

namespace {

using velmo::QXDatabaseManager;
using velmo::QXDatabaseManagerDelegate;
using velmo::QXError;
using velmo::testing::LocalServer;
using velmo::testing::TempDir;
namespace files = velmo::platform::files;

constexpr int kDownloadItems = 100000;

struct DownloadSource {
    TempDir dir{"velmo-bench-download"};
    // Set only after generation succeeds, and then read into memory and copied by the floor
    // benchmark into each run's documents directory.
    std::string database;  // the uncompressed file, the working copy's stand-in
    std::shared_ptr<const std::string> gzipped;
    std::unique_ptr<LocalServer> server;

    // Each early return leaves server empty, so ok() then reports false and both benchmarks skip
    // instead of running against no source.
    DownloadSource() {
        database = dir.file("Velmo.db");
        if (!velmo::testing::generateDatabase(database, kDownloadItems))
            return;
        auto bytes = files::read(database);
        if (!bytes)
            return;
        // Compressed once here, so neither benchmark times the compression; the route captures the
        // shared pointer, which keeps the bytes alive as long as the server's handler exists.
        gzipped = std::make_shared<const std::string>(*velmo::gzipDeflate(*bytes));
        auto body = gzipped;
        server = std::make_unique<LocalServer>([body](httplib::Server& routes) {
            routes.Get("/Velmo.db.gz", [body](const httplib::Request&, httplib::Response& res) {
                res.set_content(*body, "application/octet-stream");
            });
        });
    }
    // True only when generation, reading and compression all got through, since the server is the
    // last thing made.
    bool ok() const { return server != nullptr; }
    // Valid only when ok() holds, as it dereferences the server.
    std::string url() const { return server->url("/Velmo.db.gz"); }
};

// Function-local static: the database is generated and compressed on first use, and both
// benchmarks then share the same file and server.
DownloadSource& downloadSource() {
    static DownloadSource source;
    return source;
}

// Delegate that the run loop polls through finished; error stays empty on success and holds the
// reported failure otherwise.
struct FinishRecorder : QXDatabaseManagerDelegate {
    bool finished = false;
    std::optional<QXError> error;
    void databaseUpdateDidFinishWithError(const std::optional<QXError>& failure) override {
        finished = true;
        error = failure;
    }
};

void BM_DownloadAndReplace100k(benchmark::State& state) {
    DownloadSource& source = downloadSource();
    if (!source.ok()) {
        state.SkipWithError("could not make the database to download");
        return;
    }
    long peakOver = 0;
    for (auto _ : state) {
        // Setup is untimed: each iteration gets a fresh data directory and platform, and the
        // uncompressed database is copied to config.db in its documents directory before the
        // manager named config is made.
        state.PauseTiming();
        TempDir data("velmo-bench-download-data");
        auto platform = velmo::testing::benchPlatform(data.path());
        files::copy(source.database, files::join(platform->directories().documents(), "config.db"));
        auto manager = QXDatabaseManager::initWithName("config");
        auto delegate = std::make_shared<FinishRecorder>();
        // The peak is reset and the resident baseline taken last, just before timing resumes, so
        // peak_mib_over_start covers the download alone.
        velmo::testing::resetPeakResident();
        const long before = velmo::testing::processStatusKiB("VmRSS");
        state.ResumeTiming();

        QXError error;
        if (!manager->updateWithUrl(source.url(), true, delegate, &error)) {
            state.SkipWithError("the download did not start");
            break;
        }
        // If the loop gives up before the delegate hears back, finished stays false and the check
        // below skips the benchmark.
        platform->loop().runUntil([&] { return delegate->finished; }, 300);

        state.PauseTiming();
        if (!delegate->finished || delegate->error) {
            state.SkipWithError("the download failed");
            break;
        }
        // The largest peak over all iterations, in KiB: a high-water mark of 250000 over a
        // baseline of 150000 gives 100000 KiB, reported below as about 97.7 MiB.
        peakOver = std::max(peakOver, velmo::testing::processStatusKiB("VmHWM") - before);
        // Released while timing is paused, so their teardown stays out of the measurement.
        manager.reset();
        platform.reset();
        state.ResumeTiming();
    }
    state.counters["peak_mib_over_start"] = static_cast<double>(peakOver) / 1024;
    // Compressed size in MiB: 31457280 bytes gives 30.
    state.counters["gzip_mib"] = static_cast<double>(source.gzipped->size()) / (1024 * 1024);
}
BENCHMARK(BM_DownloadAndReplace100k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_CurlGunzipFloor(benchmark::State& state) {
    DownloadSource& source = downloadSource();
    if (!source.ok()) {
        state.SkipWithError("could not make the database to download");
        return;
    }
    // The shell's command -v fails when a tool is absent, making the exit status nonzero.
    if (std::system("command -v curl >/dev/null && command -v gunzip >/dev/null") != 0) {
        state.SkipWithError("curl or gunzip is not installed");
        return;
    }
    TempDir out("velmo-bench-curl");
    // Every iteration writes to the same output path, overwriting the previous file.
    const std::string command =
        "curl -sf '" + source.url() + "' | gunzip > '" + out.file("Velmo.db") + "'";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("curl | gunzip failed");
            break;
        }
    }
}
BENCHMARK(BM_CurlGunzipFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
