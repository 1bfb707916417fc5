#pragma once

// The bridge's command registry, reached through class operations.
// For now it records the names the application registers.

#include <string>
#include <vector>

namespace velmo {

class QXBCommandSet;

class QXBManager {
  public:
    QXBManager() = delete;

    // Adds every command of the set; an entry replaces one of the same name.
    static void registerCommandSet(const QXBCommandSet& set);
    static bool isRegistered(const std::string& commandName);
    static void resetForTesting();
};

}  // namespace velmo
