#include "bridge/QXB.h"

#include <atomic>

namespace velmo {

namespace {
std::atomic<bool> initialized{false};
}

void QXB::initialize() {
    initialized = true;
}

bool QXB::isInitialized() {
    return initialized;
}

void QXB::resetForTesting() {
    initialized = false;
}

}  // namespace velmo
