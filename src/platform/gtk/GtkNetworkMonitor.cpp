#include "platform/gtk/GtkNetworkMonitor.h"

#include <gio/gio.h>

namespace velmo::platform {

bool GtkNetworkMonitor::isReachable(const std::string& hostName) {
    if (offline_)
        return false;
    if (hostName == "127.0.0.1" || hostName == "localhost" || hostName == "::1")
        return true;
    // Asking whether a given host can be reached would resolve its name on
    // the caller's thread; whether there is a network at all is enough.
    return g_network_monitor_get_network_available(g_network_monitor_get_default());
}

}  // namespace velmo::platform
