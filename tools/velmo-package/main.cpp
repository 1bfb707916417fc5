// velmo-package: the story template package's build helper.
//
//   velmo-package manifest DIR        writes DIR/manifest.json (SHA-1 of every file)
//   velmo-package zip DIR ARCHIVE     writes DIR as a zip archive (with its manifest)
//
// The build runs "manifest" over the package copied into the bundle, so the
// shipped manifest always matches the shipped files. Exit status 1 on
// failure, 2 for bad arguments.

#include <iostream>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "viewer/PackageManifest.h"
#include "viewer/PackageZipWriter.h"

namespace {

int usage() {
    std::cerr << "usage: velmo-package manifest DIR\n"
                 "       velmo-package zip DIR ARCHIVE\n";
    return 2;
}

bool writeManifest(const std::string& directory) {
    auto manifest = velmo::package_manifest::build(directory);
    if (!manifest) {
        std::cerr << "velmo-package: cannot read " << directory << "\n";
        return false;
    }
    std::string path = velmo::platform::files::join(directory, velmo::package_manifest::kFileName);
    if (!velmo::platform::files::writeAtomically(path, *manifest + "\n")) {
        std::cerr << "velmo-package: cannot write " << path << "\n";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "manifest")
        return writeManifest(args[1]) ? 0 : 1;
    if (args.size() == 3 && args[0] == "zip") {
        if (!writeManifest(args[1]))
            return 1;
        auto entries = velmo::zipEntriesOfDirectory(args[1]);
        if (!entries || !velmo::writeZipArchive(args[2], *entries)) {
            std::cerr << "velmo-package: cannot write " << args[2] << "\n";
            return 1;
        }
        return 0;
    }
    return usage();
}
