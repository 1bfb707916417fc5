#include "bridge/QXB.h"

#include <atomic>
#include <string>

#include "bridge/QXBCommandFactory.h"
#include "bridge/QXBDefaultCommandSet.h"
#include "platform/Log.h"

namespace velmo {

namespace {
std::atomic<bool> initialized{false};
std::atomic<int> level{1};
}  // namespace

void QXB::initialize() {
    if (initialized.exchange(true))
        return;
    QXBCommandFactory::instance()->registerCommandSet(QXBDefaultCommandSet());
}

bool QXB::isInitialized() {
    return initialized;
}

int QXB::logLevel() {
    return level;
}

void QXB::setLogLevel(int newLevel) {
    level = newLevel;
}

void QXB::diagnostic(std::string_view operation, std::string_view text) {
    if (level <= 1)
        return;
    std::string line(operation);
    line += ": ";
    line += text;
    platform::log(line);
}

void QXB::resetForTesting() {
    initialized = false;
    level = 1;
}

}  // namespace velmo
