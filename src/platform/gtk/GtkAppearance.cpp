#include "platform/gtk/GtkAppearance.h"

#include <gtk/gtk.h>

#include <cstdlib>
#include <string_view>

namespace velmo::platform {
namespace {

// The portal's "color-scheme": 1 prefers dark, 2 prefers light, 0 says
// nothing. Asked only when a session bus is named, so no bus is started
// for it; a missing portal answers at once with an error.
Appearance portalAppearance() {
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        return Appearance::NoPreference;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus)
        return Appearance::NoPreference;
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
        "org.freedesktop.portal.Settings", "Read",
        g_variant_new("(ss)", "org.freedesktop.appearance", "color-scheme"), G_VARIANT_TYPE("(v)"),
        G_DBUS_CALL_FLAGS_NONE, 500, nullptr, nullptr);
    g_object_unref(bus);
    if (!reply)
        return Appearance::NoPreference;
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    g_variant_unref(reply);
    // The setting comes wrapped in one variant more than the reply says.
    while (value && g_variant_is_of_type(value, G_VARIANT_TYPE_VARIANT)) {
        GVariant* inner = g_variant_get_variant(value);
        g_variant_unref(value);
        value = inner;
    }
    Appearance answer = Appearance::NoPreference;
    if (value && g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32)) {
        guint32 scheme = g_variant_get_uint32(value);
        answer = scheme == 1   ? Appearance::Dark
                 : scheme == 2 ? Appearance::Light
                               : Appearance::NoPreference;
    }
    if (value)
        g_variant_unref(value);
    return answer;
}

Appearance gtkSettingsAppearance() {
    GtkSettings* settings = gtk_settings_get_default();
    if (!settings)
        return Appearance::NoPreference;
    gboolean preferDark = FALSE;
    gchar* themeName = nullptr;
    g_object_get(settings, "gtk-application-prefer-dark-theme", &preferDark, "gtk-theme-name",
                 &themeName, nullptr);
    std::string_view theme = themeName ? themeName : "";
    bool dark = preferDark || theme.ends_with("-dark") || theme.ends_with(":dark");
    g_free(themeName);
    return dark ? Appearance::Dark : Appearance::Light;
}

}  // namespace

Appearance desktopAppearance() {
    Appearance portal = portalAppearance();
    return portal != Appearance::NoPreference ? portal : gtkSettingsAppearance();
}

}  // namespace velmo::platform
