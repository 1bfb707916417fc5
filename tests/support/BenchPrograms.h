#pragma once

// What the benchmarks share: the outside programs they start (the database
// generator, the sqlite3 shell they compare against), a headless platform
// over the shipped resources, and the process's memory figures.

#include <memory>
#include <string>
#include <vector>

namespace velmo {
class WritableDatabaseManager;
}
namespace velmo::platform {
class HeadlessPlatform;
}

namespace velmo::testing {

// Runs the program (searched on PATH) with its stdout sent to /dev/null and
// stdin read from standardInput when given; answers its exit status (-1 when
// it could not start or did not exit normally). The child's processor time
// (user and system, in seconds) is added to childCpu when given.
int runProgram(const std::vector<std::string>& arguments, const std::string& standardInput = {},
               double* childCpu = nullptr);

// Writes a generated configuration database of the given size to path with
// velmo-make-db --items (fixed seed); false when the generator is not built or failed.
bool generateDatabase(const std::string& path, int items);

// A content database in the directory ("content.db") holding a generated
// configuration database of the given size ("config.db") imported; throws
// std::runtime_error, saying what is missing, when it cannot be made.
std::shared_ptr<WritableDatabaseManager> generatedContentDatabase(const std::string& directory,
                                                                  int items);

// A headless platform, installed, keeping its data in dataDirectory, with
// the shipped resources (the source tree's) as its bundle.
std::unique_ptr<platform::HeadlessPlatform> benchPlatform(const std::string& dataDirectory);

// A figure of /proc/self/status in KiB ("VmRSS": the resident set now,
// "VmHWM": its peak); 0 when it cannot be read.
long processStatusKiB(const std::string& field);
// Resets the resident set's peak (VmHWM) to the resident set now.
void resetPeakResident();

}  // namespace velmo::testing
