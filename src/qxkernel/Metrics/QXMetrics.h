#pragma once

// Usage metrics: one object per session, created when launching finishes and
// made afresh on every return to the foreground. (For now it records nothing.)

#include <memory>
#include <string>

namespace velmo {

class QXMetrics {
  public:
    // The current object, made when there is none.
    static std::shared_ptr<QXMetrics> instance();
    // Whether an object exists (without making one).
    static bool hasInstance();
    // Drops the object; the next instance() makes a new one.
    static void shutdown();
    // Starts a new visit for the metrics page.
    static void resetSession();

    void recordContentView(const std::string& /*path*/) {}
};

}  // namespace velmo
