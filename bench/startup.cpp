// The start of the reader on a 20,000-item configuration database, measured
// as a person meets it: the headless runner launched as a process and run
// for five seconds of virtual time, which waits for its download and import.
//
//  - FirstStart: an empty data directory. The shipped database is copied, the
//    stale copy is replaced by a download of the gzip-compressed database
//    from the sample backend, its rows are imported into the content
//    database and the main screen is reached.
//  - Restart: the same data directory again, with fresh data: no download.
//
// Both include starting the process. The databases come from velmo-make-db.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace {

using velmo::testing::ChildProcess;
using velmo::testing::TempDir;
namespace files = velmo::platform::files;

constexpr auto kTimeout = std::chrono::seconds(300);

std::string bin(const std::string& name) {
    return std::string(VELMO_BIN_DIR) + "/" + name;
}

// A bundle like the shipped one whose database holds `items` generated items.
class LargeBundle {
  public:
    explicit LargeBundle(int items) {
        ok_ = files::copy(std::string(VELMO_BUNDLE_DIR) + "/Info.plist", dir_.file("Info.plist"));
        ChildProcess generator(bin("velmo-make-db"), {"--items", std::to_string(items), "--seed",
                                                      "1", "--out", dir_.file("Velmo.db")});
        generator.closeInput();
        auto status = generator.wait(kTimeout);
        ok_ = ok_ && status && *status == 0 && files::exists(dir_.file("Velmo.db"));
    }
    bool ok() const { return ok_; }
    const std::string& path() const { return dir_.path(); }

  private:
    TempDir dir_{"velmo-bench-bundle"};
    bool ok_ = false;
};

// velmo-backend on a free port serving the bundle.
class Backend {
  public:
    explicit Backend(const std::string& bundle)
        : process_(bin("velmo-backend"), {"--port", "0", "--bundle", bundle}) {
        for (int i = 0; i < 50 && port_ < 0; ++i) {
            auto line = process_.readLine(std::chrono::seconds(5));
            if (!line)
                break;
            const std::string host = "127.0.0.1:";
            auto at = line->find(host);
            if (at != std::string::npos)
                port_ = std::atoi(line->c_str() + at + host.size());
        }
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    bool running() const { return port_ > 0; }

  private:
    ChildProcess process_;
    int port_ = -1;
};

// Launches the runner over the data directory; "advance" waits for the
// download and the import, and lets the start-up deferrals run.
bool runStart(const std::string& bundle, const std::string& data, const std::string& backend) {
    ChildProcess runner(bin("velmo-headless"),
                        {"--data-dir", data, "--bundle", bundle, "--backend", backend});
    runner.write("{\"do\":\"launch\"}\n{\"do\":\"advance\",\"seconds\":5}\n{\"do\":\"quit\"}\n");
    runner.closeInput();
    std::vector<std::string> lines;
    if (!runner.readToEnd(lines, kTimeout))
        return false;
    auto status = runner.wait(kTimeout);
    return status && *status == 0;
}

struct Setup {
    LargeBundle bundle{20000};
    std::unique_ptr<Backend> backend;
    Setup() {
        if (bundle.ok())
            backend = std::make_unique<Backend>(bundle.path());
    }
    bool ok() const { return bundle.ok() && backend && backend->running(); }
};

Setup& setup() {
    static Setup instance;
    return instance;
}

void BM_FirstStart20k(benchmark::State& state) {
    if (!setup().ok()) {
        state.SkipWithError("could not generate the database or start the backend");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto data = std::make_unique<TempDir>("velmo-bench-data");
        state.ResumeTiming();
        if (!runStart(setup().bundle.path(), data->path(), setup().backend->url())) {
            state.SkipWithError("the runner failed");
            return;
        }
        state.PauseTiming();
        data.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstStart20k)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_Restart20k(benchmark::State& state) {
    if (!setup().ok()) {
        state.SkipWithError("could not generate the database or start the backend");
        return;
    }
    TempDir data("velmo-bench-data");
    if (!runStart(setup().bundle.path(), data.path(), setup().backend->url())) {
        state.SkipWithError("the first start failed");
        return;
    }
    for (auto _ : state) {
        if (!runStart(setup().bundle.path(), data.path(), setup().backend->url())) {
            state.SkipWithError("the runner failed");
            return;
        }
    }
}
BENCHMARK(BM_Restart20k)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
