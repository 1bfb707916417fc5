#pragma once

// The kernel's front on the one logger (platform/Log.h). Every entry goes out
// at its level in the "kernel" category, framed as
//   "\n------------ LEVEL ------------\n <message> \n------------------------------"
// Messages are finished text: build them with velmo::format (a pattern from
// our own code) or by joining strings, never with outside text as a pattern.
//
// Failures are reported through the macros below, which put the place in
// front of the text as "file::line::function::text" so an error entry shows
// where it was raised.

#include <string_view>

#include "platform/Log.h"

namespace velmo {

class QXLogger {
  public:
    using Level = platform::LogLevel;
    static constexpr std::string_view kCategory = "kernel";

    // The one shared logger. It keeps no state, so there is nothing to reset
    // between tests.
    static QXLogger& instance();

    void logError(std::string_view message) { log(Level::Error, message); }
    void logWarning(std::string_view message) { log(Level::Warning, message); }
    void logInfo(std::string_view message) { log(Level::Info, message); }
    void log(Level level, std::string_view message) {
        platform::log(level, kCategory, platform::framedLogEntry(level, message));
    }

  private:
    QXLogger() = default;
};

}  // namespace velmo

#define QX_LOG_AT_LEVEL_(level, text)    \
    ::velmo::QXLogger::instance().log(   \
        ::velmo::QXLogger::Level::level, \
        ::velmo::platform::logPlace(__FILE__, __LINE__, __func__, (text)))

// Each takes finished text (std::string or a literal).
#define QX_LOG_ERROR(text) QX_LOG_AT_LEVEL_(Error, text)
#define QX_LOG_WARNING(text) QX_LOG_AT_LEVEL_(Warning, text)
#define QX_LOG_INFO(text) QX_LOG_AT_LEVEL_(Info, text)
