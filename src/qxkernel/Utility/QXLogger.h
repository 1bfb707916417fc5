#pragma once

// The application's log writer with levels. Every entry goes to the system
// log (platform::log) framed as
//   "\n------------ LEVEL ------------\n <message> \n------------------------------"
// Messages are finished text: build them with velmo::format (a pattern from
// our own code) or by joining strings, never with outside text as a pattern.
//
// Failures are reported through the macros below, which put the place in
// front of the text as "file::line::function::text" so an error entry shows
// where it was raised.

#include <string>
#include <string_view>

namespace velmo {

class QXLogger {
  public:
    enum class Level { Error, Warning, Info };

    // The one shared logger. It keeps no state, so there is nothing to reset
    // between tests.
    static QXLogger& instance();

    void logError(std::string_view message) { log(Level::Error, message); }
    void logWarning(std::string_view message) { log(Level::Warning, message); }
    void logInfo(std::string_view message) { log(Level::Info, message); }
    void log(Level level, std::string_view message);

    // "ERROR", "WARNING" or "INFO".
    static std::string_view levelName(Level level);
    // The framed entry written for the level and message.
    static std::string entry(Level level, std::string_view message);
    // "file::line::function::text", with the file's last path component.
    static std::string place(std::string_view file, int line, std::string_view function,
                             std::string_view text);

  private:
    QXLogger() = default;
};

}  // namespace velmo

#define QX_LOG_AT_LEVEL_(level, text)    \
    ::velmo::QXLogger::instance().log(   \
        ::velmo::QXLogger::Level::level, \
        ::velmo::QXLogger::place(__FILE__, __LINE__, __func__, (text)))

// Each takes finished text (std::string or a literal).
#define QX_LOG_ERROR(text) QX_LOG_AT_LEVEL_(Error, text)
#define QX_LOG_WARNING(text) QX_LOG_AT_LEVEL_(Warning, text)
#define QX_LOG_INFO(text) QX_LOG_AT_LEVEL_(Info, text)
