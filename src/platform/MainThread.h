#pragma once

// The main-thread check of main-only types (screens, the bridge, ads,
// metrics, push handling, the application delegate): put
//
//   VELMO_ASSERT_MAIN_THREAD();
//
// at the entry of their public operations. Called off the installed run
// loop's thread, it aborts with a message naming the function. With no
// platform installed there is no loop to be off, and the check passes.
//
// Active in debug builds (NDEBUG not defined) and wherever
// VELMO_CHECK_THREADS is defined (the sanitizer builds); elsewhere it
// compiles to nothing.

namespace velmo::platform {

// Whether the caller runs on the installed run loop's thread (true when no
// platform is installed).
bool isOnMainThread();
// Logs which function was called off the main thread, then aborts.
[[noreturn]] void reportOffMainThread(const char* function);

}  // namespace velmo::platform

#if !defined(NDEBUG) || defined(VELMO_CHECK_THREADS)
#define VELMO_MAIN_THREAD_CHECKS 1
#else
#define VELMO_MAIN_THREAD_CHECKS 0
#endif

#if defined(__GNUC__)
#define VELMO_FUNCTION_NAME_ __PRETTY_FUNCTION__
#else
#define VELMO_FUNCTION_NAME_ __func__
#endif

#if VELMO_MAIN_THREAD_CHECKS
#define VELMO_ASSERT_MAIN_THREAD()                                        \
    do {                                                                  \
        if (!::velmo::platform::isOnMainThread())                         \
            ::velmo::platform::reportOffMainThread(VELMO_FUNCTION_NAME_); \
    } while (false)
#else
#define VELMO_ASSERT_MAIN_THREAD() \
    do {                           \
    } while (false)
#endif
