#pragma once

// The one logger, standing in for the system log. Every entry has a level,
// a category (the part of the program it comes from; may be empty) and its
// finished text. The text is written exactly as given, to stderr unless a
// sink is installed (tests capture entries; the headless runner reports
// them); level and category travel beside it for sinks that sort entries.
// Never pass outside text as a format: these take finished text.
//
// The kernel writes through QXLogger (qxkernel/Utility/QXLogger.h), which
// frames its entries with framedLogEntry() and places them with logPlace().

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::platform {

enum class LogLevel { Error, Warning, Info };

struct LogEntry {
    LogLevel level = LogLevel::Info;
    std::string_view category;
    std::string_view text;

    // So a sink that wants only the text may take a std::string_view.
    operator std::string_view() const { return text; }
};

// Called from whichever thread logs, possibly from several at once.
using LogSink = std::function<void(const LogEntry& entry)>;

void log(LogLevel level, std::string_view category, std::string_view text);
// A line at INFO without a category: the fixed texts of the system log.
inline void log(std::string_view line) {
    log(LogLevel::Info, {}, line);
}

// For the last words before the process stops: logs at ERROR and writes the
// text to stderr as well, since an installed sink may keep it to itself.
void logFatal(std::string_view category, std::string_view text);

// Installs a sink; an empty function restores stderr. Answers the previous
// one. Once it returns, the previous sink is not called any more, except by
// a call of it under way on this very thread.
LogSink setLogSink(LogSink sink);

// "ERROR", "WARNING" or "INFO".
std::string_view logLevelName(LogLevel level);
// The framed entry of the kernel's log writer:
//   "\n------------ LEVEL ------------\n <message> \n------------------------------"
std::string framedLogEntry(LogLevel level, std::string_view message);
// The place of a kernel message, "file::line::function::text", with the
// file's last path component.
std::string logPlace(std::string_view file, int line, std::string_view function,
                     std::string_view text);

// Installs a sink for the lifetime of the object and keeps every entry, for
// tests.
class LogCapture {
  public:
    struct Entry {
        LogLevel level;
        std::string category;
        std::string text;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Copies: other threads may log while the test reads.
    std::vector<std::string> lines() const;
    std::vector<Entry> entries() const;
    bool contains(std::string_view fragment) const;
    void clear();

  private:
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    LogSink previous_;
};

}  // namespace velmo::platform
