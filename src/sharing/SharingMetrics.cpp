/*
 * Records one content view for the path when a metrics instance exists, and nothing otherwise.
 */
#include "sharing/SharingMetrics.h"

#include "qxkernel/Metrics/QXMetrics.h"

namespace velmo::sharingmetrics {

void record(const std::string& path) {
    if (auto metrics = QXMetrics::instance())
        metrics->recordContentView(path);
}

}  // namespace velmo::sharingmetrics
