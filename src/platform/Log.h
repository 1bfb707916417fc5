#pragma once

// The log sink, standing in for the system log. Lines go to stderr unless a
// sink is installed (tests capture them; the headless runner reports them).
// Never pass outside text as a format: these take finished text.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::platform {

using LogSink = std::function<void(std::string_view line)>;

// Writes one line (or one multi-line entry) to the current sink.
void log(std::string_view line);

// Installs a sink; an empty function restores stderr. Answers the previous one.
LogSink setLogSink(LogSink sink);

// Installs a sink for the lifetime of the object and keeps every line, for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(std::string_view fragment) const;
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    LogSink previous_;
};

}  // namespace velmo::platform
