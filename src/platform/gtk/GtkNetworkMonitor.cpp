#include "platform/gtk/GtkNetworkMonitor.h"

#include <gio/gio.h>

#include "platform/NotificationCenter.h"

namespace velmo::platform {

GtkNetworkMonitor::GtkNetworkMonitor(NotificationCenter& center) : center_(center) {
    GNetworkMonitor* monitor = g_network_monitor_get_default();
    glibMonitor_ = g_object_ref(monitor);
    g_signal_connect(monitor, "network-changed", G_CALLBACK(&GtkNetworkMonitor::networkChanged),
                     this);
}

GtkNetworkMonitor::~GtkNetworkMonitor() {
    g_signal_handlers_disconnect_by_data(glibMonitor_, this);
    g_object_unref(glibMonitor_);
}

void GtkNetworkMonitor::networkChanged(void* /*monitor*/, int /*available*/, void* self) {
    auto* monitor = static_cast<GtkNetworkMonitor*>(self);
    // Offline by choice, nothing GLib sees changes an answer.
    if (!monitor->offline_)
        monitor->center_.post(kNetworkReachabilityChangedNotification);
}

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
