/*
 * Helpers the benchmarks share for starting outside programs and reading the process's own memory
 * figures. runProgram spawns a program and reaps it, and can sum its processor time.
 * generateDatabase runs the built velmo-make-db through runProgram, and generatedContentDatabase
 * imports that file into a new content.db, throwing when either step fails. The two /proc helpers
 * read or reset Linux's resident-set figures.
 */
#include "support/BenchPrograms.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "Classes/Database/WritableDatabaseManager.h"
#include "platform/headless/HeadlessPlatform.h"
#include "qxkernel/Database/QXDatabaseManager.h"

namespace velmo::testing {

namespace {

// The first candidate this process may execute wins, the binary directory before the source tree's
// build/bin; an empty string tells generateDatabase that no generator was found.
std::string generatorPath() {
    for (std::string candidate : {std::string(VELMO_BIN_DIR) + "/velmo-make-db",
                                  std::string(VELMO_SOURCE_DIR) + "/build/bin/velmo-make-db"}) {
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

}  // namespace

int runProgram(const std::vector<std::string>& arguments, const std::string& standardInput,
               double* childCpu) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Without a path, the child inherits the caller's stdin.
    if (!standardInput.empty())
        posix_spawn_file_actions_addopen(&actions, 0, standardInput.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const auto& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp searches PATH for argv[0]; a nonzero rc means no child started, so there is
    // nothing to reap.
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    int status = 0;
    struct rusage usage {};
    // wait4 also reports the child's resource usage, e.g. 1 s 500000 µs user plus 0 s 250000 µs
    // system adds 1.75 to childCpu.
    wait4(pid, &status, 0, &usage);
    if (childCpu) {
        *childCpu += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool generateDatabase(const std::string& path, int items) {
    const std::string generator = generatorPath();
    // The fixed seed makes runs with the same item count write the same database.
    return !generator.empty() && runProgram({generator, "--items", std::to_string(items), "--seed",
                                             "1", "--out", path}) == 0;
}

std::shared_ptr<WritableDatabaseManager> generatedContentDatabase(const std::string& directory,
                                                                  int items) {
    const std::string source = directory + "/config.db";
    if (!generateDatabase(source, items))
        throw std::runtime_error("velmo-make-db is needed (build the velmo-make-db target)");
    auto config = QXDatabaseManager::initWithPath(source);
    auto content = WritableDatabaseManager::initWithPath(directory + "/content.db");
    if (!config || !content || !content->importDataFromDatabase(*config))
        throw std::runtime_error("the import failed");
    return content;
}

std::unique_ptr<platform::HeadlessPlatform> benchPlatform(const std::string& dataDirectory) {
    platform::HeadlessOptions options;
    options.dataDirectory = dataDirectory;
    options.bundleDirectory = VELMO_SOURCE_DIR "/resources";
    return std::make_unique<platform::HeadlessPlatform>(options);
}

long processStatusKiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    const std::string prefix = field + ":";
    std::string line;
    while (std::getline(status, line)) {
        // rfind from position 0 only tests for a prefix; atol skips the padding and stops at "
        // kB", so "VmRSS:    2048 kB" gives 2048.
        if (line.rfind(prefix, 0) == 0)
            return std::atol(line.c_str() + prefix.size());
    }
    return 0;
}

void resetPeakResident() {
    // On Linux, writing 5 to clear_refs resets the peak that VmHWM reports.
    std::ofstream("/proc/self/clear_refs") << "5";
}

}  // namespace velmo::testing
