/*
 * Holds the single shared logger, created on the first call.
 */
#include "qxkernel/Utility/QXLogger.h"

namespace velmo {

QXLogger& QXLogger::instance() {
    static QXLogger logger;
    return logger;
}

}  // namespace velmo
