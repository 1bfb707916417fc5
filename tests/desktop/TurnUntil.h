#pragma once

// Turns a desktop main loop until a condition holds. Each turn wakes after
// 50 ms at the latest, so the bound (real time) ends a wait that nothing
// would otherwise wake.

#include <glib.h>

#include <chrono>

#include "platform/gtk/GtkRunLoop.h"

namespace velmo::platform {

template <class Done>
bool turnUntil(GtkRunLoop& loop, Done done, double seconds = 30) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        guint wake = g_timeout_add(
            50, [](gpointer) { return G_SOURCE_REMOVE; }, nullptr);
        loop.iterate(true);
        if (GSource* source = g_main_context_find_source_by_id(nullptr, wake))
            g_source_destroy(source);
    }
    return true;
}

}  // namespace velmo::platform
