/*
 * Backs VELMO_ASSERT_MAIN_THREAD: a thread test that passes when no platform is installed, and a
 * report that logs fatally under "threads" and aborts.
 */
#include "platform/MainThread.h"

#include <cstdlib>
#include <string>

#include "platform/Log.h"
#include "platform/Platform.h"

namespace velmo::platform {

bool isOnMainThread() {
    return !Platform::isInstalled() || Platform::current().runLoop().isMainThread();
}

void reportOffMainThread(const char* function) {
    std::string message = "main thread: ";
    message += function;
    message += " is main-thread only and was called on another thread";
    logFatal("threads", message);
    std::abort();
}

}  // namespace velmo::platform
