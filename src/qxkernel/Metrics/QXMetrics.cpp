#include "qxkernel/Metrics/QXMetrics.h"

#include <mutex>

namespace velmo {

namespace {
std::mutex metricsLock;
std::shared_ptr<QXMetrics>& current() {
    static std::shared_ptr<QXMetrics> metrics;
    return metrics;
}
}  // namespace

std::shared_ptr<QXMetrics> QXMetrics::instance() {
    std::lock_guard guard(metricsLock);
    if (!current())
        current() = std::make_shared<QXMetrics>();
    return current();
}

bool QXMetrics::hasInstance() {
    std::lock_guard guard(metricsLock);
    return current() != nullptr;
}

void QXMetrics::shutdown() {
    std::lock_guard guard(metricsLock);
    current().reset();
}

void QXMetrics::resetSession() {}

}  // namespace velmo
