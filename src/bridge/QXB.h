#pragma once

// The command bridge's entry: initialise once before any page may call a
// command. A second call changes nothing.

namespace velmo {

class QXB {
  public:
    QXB() = delete;
    static void initialize();
    static bool isInitialized();
    static void resetForTesting();
};

}  // namespace velmo
