#include "qxkernel/Utility/QXLogger.h"

#include "platform/Log.h"

namespace velmo {

QXLogger& QXLogger::instance() {
    static QXLogger logger;
    return logger;
}

void QXLogger::log(Level level, std::string_view message) {
    platform::log(entry(level, message));
}

std::string_view QXLogger::levelName(Level level) {
    switch (level) {
        case Level::Error:
            return "ERROR";
        case Level::Warning:
            return "WARNING";
        case Level::Info:
            return "INFO";
    }
    return "INFO";
}

std::string QXLogger::entry(Level level, std::string_view message) {
    std::string text = "\n------------ ";
    text += levelName(level);
    text += " ------------\n ";
    text += message;
    text += " \n------------------------------";
    return text;
}

std::string QXLogger::place(std::string_view file, int line, std::string_view function,
                            std::string_view text) {
    if (auto slash = file.rfind('/'); slash != std::string_view::npos) {
        file.remove_prefix(slash + 1);
    }
    std::string out(file);
    out += "::";
    out += std::to_string(line);
    out += "::";
    out += function;
    out += "::";
    out += text;
    return out;
}

}  // namespace velmo
