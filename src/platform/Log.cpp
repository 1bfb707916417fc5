#include "platform/Log.h"

#include <cstdio>
#include <mutex>

namespace velmo::platform {
namespace {

// The sink is called with the lock held so lines from different threads never
// interleave and a capturing sink needs no lock of its own. The lock is
// recursive so a sink that logs does not deadlock.
std::recursive_mutex& sinkMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

void writeToStderr(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    if (line.empty() || line.back() != '\n') {
        std::fputc('\n', stderr);
    }
    std::fflush(stderr);
}

}  // namespace

void log(std::string_view line) {
    std::lock_guard lock(sinkMutex());
    // A copy, so a sink that replaces itself while running stays alive.
    if (const LogSink sink = currentSink()) {
        sink(line);
    } else {
        writeToStderr(line);
    }
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard lock(sinkMutex());
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

LogCapture::LogCapture() {
    previous_ = setLogSink([this](std::string_view line) { lines_.emplace_back(line); });
}

LogCapture::~LogCapture() {
    setLogSink(std::move(previous_));
}

bool LogCapture::contains(std::string_view fragment) const {
    for (const auto& line : lines_) {
        if (line.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace velmo::platform
