#include "platform/Log.h"

#include <cstdio>
#include <memory>
#include <utility>

#include "platform/CallGate.h"

namespace velmo::platform {
namespace {

// The installed sink with the gate its calls pass; replacing it closes the
// gate, so a sink (a LogCapture, say) may go once setLogSink has returned.
struct InstalledSink {
    explicit InstalledSink(LogSink s) : sink(std::move(s)) {}
    LogSink sink;
    CallGate gate;
};

std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<InstalledSink>& installedSink() {
    static std::shared_ptr<InstalledSink> sink;
    return sink;
}

std::shared_ptr<InstalledSink> currentSink() {
    std::lock_guard lock(sinkMutex());
    return installedSink();
}

void writeToStderr(std::string_view text) {
    // One write per entry, so entries of different threads never interleave.
    std::string line(text);
    if (line.empty() || line.back() != '\n')
        line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

// Answers whether a sink took the entry (else it went to stderr).
bool deliver(const LogEntry& entry) {
    // A sink replaced between taking it and passing its gate is skipped for
    // the one that replaced it.
    for (;;) {
        auto installed = currentSink();
        if (!installed) {
            writeToStderr(entry.text);
            return false;
        }
        CallGate::Pass pass(installed->gate);
        if (pass) {
            installed->sink(entry);
            return true;
        }
    }
}

}  // namespace

void log(LogLevel level, std::string_view category, std::string_view text) {
    deliver(LogEntry{level, category, text});
}

void logFatal(std::string_view category, std::string_view text) {
    if (deliver(LogEntry{LogLevel::Error, category, text}))
        writeToStderr(text);
}

LogSink setLogSink(LogSink sink) {
    auto replacement = sink ? std::make_shared<InstalledSink>(std::move(sink)) : nullptr;
    std::shared_ptr<InstalledSink> previous;
    {
        std::lock_guard lock(sinkMutex());
        previous = std::exchange(installedSink(), std::move(replacement));
    }
    if (!previous)
        return {};
    previous->gate.close();
    // A copy: the previous sink may be running further up this thread's stack.
    return previous->sink;
}

std::string_view logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Error:
            return "ERROR";
        case LogLevel::Warning:
            return "WARNING";
        case LogLevel::Info:
            return "INFO";
    }
    return "INFO";
}

std::string framedLogEntry(LogLevel level, std::string_view message) {
    std::string text = "\n------------ ";
    text += logLevelName(level);
    text += " ------------\n ";
    text += message;
    text += " \n------------------------------";
    return text;
}

std::string logPlace(std::string_view file, int line, std::string_view function,
                     std::string_view text) {
    if (auto slash = file.rfind('/'); slash != std::string_view::npos)
        file.remove_prefix(slash + 1);
    std::string out(file);
    out += "::";
    out += std::to_string(line);
    out += "::";
    out += function;
    out += "::";
    out += text;
    return out;
}

LogCapture::LogCapture() {
    previous_ = setLogSink([this](const LogEntry& entry) {
        std::lock_guard lock(mutex_);
        entries_.push_back({entry.level, std::string(entry.category), std::string(entry.text)});
    });
}

LogCapture::~LogCapture() {
    setLogSink(std::move(previous_));
}

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> lines;
    lines.reserve(entries_.size());
    for (const auto& entry : entries_)
        lines.push_back(entry.text);
    return lines;
}

std::vector<LogCapture::Entry> LogCapture::entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

bool LogCapture::contains(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    for (const auto& entry : entries_) {
        if (entry.text.find(fragment) != std::string::npos)
            return true;
    }
    return false;
}

void LogCapture::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

}  // namespace velmo::platform
