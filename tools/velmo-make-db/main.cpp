// velmo-make-db: builds the configuration database ("Velmo.db") from its
// readable sources (settings.plist, settings_ipad.plist, content.json).
//
//   velmo-make-db [--config DIR] --out PATH
//
// DIR defaults to the repository's resources/config. See docs/bundle.md.

#include <cstdio>
#include <string>
#include <string_view>

#include "Classes/Database/ConfigContent.h"
#include "Classes/Database/ConfigDatabaseWriter.h"
#include "Classes/Database/ConfigSourceFiles.h"

namespace {

int usage() {
    std::fputs("usage: velmo-make-db [--config DIR] --out PATH\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string configDir = VELMO_SOURCE_DIR "/resources/config";
    std::string out;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        }
        if (i + 1 >= argc)
            return usage();
        if (arg == "--config") {
            configDir = argv[++i];
        } else if (arg == "--out") {
            out = argv[++i];
        } else {
            return usage();
        }
    }
    if (out.empty())
        return usage();

    using namespace velmo::configdb;
    std::string error;
    const auto sources = loadConfigSources(configDir, &error);
    if (!sources) {
        std::fprintf(stderr, "velmo-make-db: %s\n", error.c_str());
        return 1;
    }
    const auto rows = expandContent(sources->content, &error);
    if (!rows) {
        std::fprintf(stderr, "velmo-make-db: %s\n", error.c_str());
        return 1;
    }
    if (!writeConfigDatabase(out, *rows, sources->blobs, &error)) {
        std::fprintf(stderr, "velmo-make-db: %s\n", error.c_str());
        return 1;
    }
    std::printf("velmo-make-db: wrote %s (%zu items, %zu details)\n", out.c_str(),
                rows->items.size(), rows->details.size());
    return 0;
}
