/*
 * Starts a program with its stdin and stdout on pipes and lets a test talk to it with every wait
 * bounded by a deadline. fill reads output in chunks into buffer_; readLine splits the buffer at
 * newlines, and readToEnd drains it under one shared deadline. wait caches the exit status in
 * status_, so terminate, the destructor and later waits reap the process only once.
 */
#include "support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <utility>

extern char** environ;

namespace velmo::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Clamps to zero so poll returns at once after the deadline; a negative timeout would make poll
// block without limit.
int millisecondsLeft(Clock::time_point deadline) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments) {
    int toChild[2];
    int fromChild[2];
    // O_CLOEXEC keeps these pipe ends out of the exec'd program; only the copies dup2 makes onto
    // stdin and stdout, which do not carry the flag, survive the exec.
    if (pipe2(toChild, O_CLOEXEC) != 0)
        return;
    if (pipe2(fromChild, O_CLOEXEC) != 0) {
        close(toChild[0]);
        close(toChild[1]);
        return;
    }
    std::vector<std::string> all{program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& each : all)
        argv.push_back(each.data());
    argv.push_back(nullptr);

    // The program must not outlive a test that crashes: an orphan holding the
    // test's stderr keeps ctest waiting until its timeout. Between fork and
    // exec only async-signal-safe calls.
    const pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) {
        // The death signal is armed only after fork, so a parent that died in between would never
        // trigger it; comparing getppid with the pid taken before fork covers that case.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
        dup2(toChild[0], STDIN_FILENO);
        dup2(fromChild[1], STDOUT_FILENO);
        execve(program.c_str(), argv.data(), environ);
        _exit(127);
    }
    // A failed fork leaves pid_ at -1, so started() answers false.
    if (pid > 0)
        pid_ = pid;
    close(toChild[0]);
    close(fromChild[1]);
    input_ = toChild[1];
    output_ = fromChild[0];
    // A test that writes to a program that has gone must fail, not die.
    signal(SIGPIPE, SIG_IGN);
}

ChildProcess::~ChildProcess() {
    closeInput();
    // Closing input first lets a program that reads stdin to its end exit by itself; a program
    // already reaped is not signalled again.
    if (pid_ > 0 && !status_)
        terminate(std::chrono::seconds(5));
    if (output_ >= 0)
        close(output_);
}

bool ChildProcess::write(std::string_view text) {
    while (!text.empty() && input_ >= 0) {
        ssize_t written = ::write(input_, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return text.empty();
}

void ChildProcess::closeInput() {
    if (input_ >= 0)
        close(input_);
    input_ = -1;
}

bool ChildProcess::fill(Clock::time_point deadline) {
    if (outputEnded_ || output_ < 0)
        return false;
    pollfd entry{output_, POLLIN, 0};
    int ready = poll(&entry, 1, millisecondsLeft(deadline));
    if (ready <= 0)
        return false;
    char chunk[4096];
    ssize_t count = read(output_, chunk, sizeof chunk);
    if (count <= 0) {
        // A read of zero is end of file, and a failed read other than EINTR also counts as the
        // end; after EINTR outputEnded_ stays false and the caller reads again.
        outputEnded_ = count == 0 || errno != EINTR;
        return !outputEnded_;
    }
    buffer_.append(chunk, static_cast<std::size_t>(count));
    return true;
}

std::optional<std::string> ChildProcess::readLine(std::chrono::milliseconds timeout) {
    auto deadline = Clock::now() + timeout;
    for (;;) {
        if (auto end = buffer_.find('\n'); end != std::string::npos) {
            std::string line = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            return line;
        }
        if (!fill(deadline)) {
            // A last line without a trailing newline is still returned once the output has ended.
            if (outputEnded_ && !buffer_.empty())
                return std::exchange(buffer_, std::string());
            return std::nullopt;
        }
    }
}

bool ChildProcess::readToEnd(std::vector<std::string>& lines, std::chrono::milliseconds timeout) {
    auto deadline = Clock::now() + timeout;
    // Each readLine gets what is left of the one deadline, so the whole drain is bounded, not each
    // line.
    while (auto line = readLine(
               std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())))
        lines.push_back(std::move(*line));
    return outputEnded_;
}

std::optional<int> ChildProcess::wait(std::chrono::milliseconds timeout) {
    if (status_ || pid_ <= 0)
        return status_;
    auto deadline = Clock::now() + timeout;
    for (;;) {
        int status = 0;
        // With WNOHANG, 0 means the child still runs; a negative result means it cannot be waited
        // for.
        pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return status_;
        }
        if (done < 0 || Clock::now() >= deadline)
            return std::nullopt;
        // Reaping has no blocking form with a time-out; poll it briefly.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

int ChildProcess::terminate(std::chrono::milliseconds grace) {
    if (pid_ <= 0)
        return -1;
    if (!status_)
        kill(pid_, SIGTERM);
    if (auto status = wait(grace))
        return *status;
    kill(pid_, SIGKILL);
    int status = 0;
    // Reaps the killed child so no zombie remains.
    waitpid(pid_, &status, 0);
    status_ = -1;
    return -1;
}

}  // namespace velmo::testing
