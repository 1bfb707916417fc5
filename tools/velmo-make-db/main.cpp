// velmo-make-db: builds a configuration database from its readable sources
// (settings.plist, settings_ipad.plist, content.json): the shipped
// "Velmo.db", or, with --items, one of any size with generated content on
// top, for benchmarks and load tests.
//
//   velmo-make-db [--config DIR] --out PATH [--items N] [--seed N]
//
// DIR defaults to the repository's resources/config. N generated items
// (default 0) are spread over the feeds, deterministically from the seed
// (default 1). See docs/bundle.md.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "configdb/ConfigContent.h"
#include "configdb/ConfigDatabaseWriter.h"
#include "configdb/ConfigSourceFiles.h"
#include "configdb/SampleContentGenerator.h"
#include "CommandLineArguments.h"

namespace {

int usage() {
    std::fputs("usage: velmo-make-db [--config DIR] --out PATH [--items N] [--seed N]\n", stderr);
    return 2;
}

int fail(const std::string& error) {
    std::fprintf(stderr, "velmo-make-db: %s\n", error.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string configDir = VELMO_SOURCE_DIR "/resources/config";
    std::string out;
    std::uint64_t items = 0;
    std::uint64_t seed = 1;
    velmo::cli::ArgumentReader arguments(argc, argv);
    while (arguments.next()) {
        const std::string& arg = arguments.name();
        if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        }
        const std::optional<std::string> value = arguments.value();
        if (!value)
            return usage();
        if (arg == "--config") {
            configDir = *value;
        } else if (arg == "--out") {
            out = *value;
        } else if (arg == "--items") {
            auto count = velmo::cli::parseWholeNumber<std::uint64_t>(*value);
            if (!count || *count > 10'000'000)
                return usage();
            items = *count;
        } else if (arg == "--seed") {
            auto number = velmo::cli::parseWholeNumber<std::uint64_t>(*value);
            if (!number)
                return usage();
            seed = *number;
        } else {
            return usage();
        }
    }
    if (out.empty())
        return usage();

    using namespace velmo::configdb;
    std::string error;
    auto sources = loadConfigSources(configDir, &error);
    if (!sources)
        return fail(error);
    if (items > 0)
        fillWithSampleItems(sources->content, static_cast<std::size_t>(items), seed);
    const auto rows = expandContent(sources->content, &error);
    if (!rows || !writeConfigDatabase(out, *rows, sources->blobs, &error))
        return fail(error);
    std::printf("velmo-make-db: wrote %s (%zu items, %zu details)\n", out.c_str(),
                rows->items.size(), rows->details.size());
    return 0;
}
