/*
 * Keeps the bridge's initialized flag and log level in a Settings object fetched from the current
 * application context, so each context has its own.
 */
#include "bridge/QXB.h"

#include <atomic>
#include <string>

#include "bridge/QXBCommandFactory.h"
#include "bridge/QXBDefaultCommandSet.h"
#include "platform/AppContext.h"
#include "platform/Log.h"

namespace velmo {

namespace {

struct Settings {
    std::atomic<bool> initialized{false};
    std::atomic<int> level{1};
};

Settings& settings() {
    return platform::AppContext::current().get<Settings>();
}

}  // namespace

void QXB::initialize() {
    // exchange returns the old flag, so only the first call in a context registers the default
    // command set.
    if (settings().initialized.exchange(true))
        return;
    QXBCommandFactory::instance()->registerCommandSet(QXBDefaultCommandSet());
}

bool QXB::isInitialized() {
    return settings().initialized;
}

int QXB::logLevel() {
    return settings().level;
}

void QXB::setLogLevel(int newLevel) {
    settings().level = newLevel;
}

void QXB::diagnostic(std::string_view operation, std::string_view text) {
    if (settings().level <= 1)
        return;
    std::string line(operation);
    line += ": ";
    line += text;
    platform::log(line);
}

}  // namespace velmo
