#pragma once

// A program started by a test with pipes to its stdin and stdout (stderr is
// left to the test's). Every wait is bounded; the destructor stops the
// program (SIGTERM, then SIGKILL) and reaps it. The program is killed when
// the thread that started it ends, so start it from the test's own thread.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::testing {

class ChildProcess {
  public:
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }

    bool write(std::string_view text);
    void closeInput();

    // The next line of output (without its newline); none at the end of the
    // output or when the time is up.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout);
    // Every line until the end of the output; false when the time ran out first.
    bool readToEnd(std::vector<std::string>& lines, std::chrono::milliseconds timeout);

    // Sends SIGTERM and waits for the exit; answers the exit status (-1 when
    // it had to be killed).
    int terminate(std::chrono::milliseconds grace = std::chrono::seconds(10));
    // Waits for the program to end by itself; none when the time ran out.
    std::optional<int> wait(std::chrono::milliseconds timeout);

  private:
    bool fill(std::chrono::steady_clock::time_point deadline);

    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string buffer_;
    bool outputEnded_ = false;
    std::optional<int> status_;
};

}  // namespace velmo::testing
