#pragma once

// The ad configuration: a private copy of the "Advertising" section, taken
// from the configuration store at launch and after every applied update.
// (For now it only keeps the copy; the per-zone records come later.)

#include <memory>

#include "platform/Value.h"

namespace velmo {

class QenvoAdConfigurationManager {
  public:
    QenvoAdConfigurationManager() = delete;

    // Replaces the ad configuration with the given one ({"Advertising": ...}).
    static bool configureWithDictionary(const Dictionary& dictionary);
    // The configuration as last given (an immutable snapshot).
    static std::shared_ptr<const Dictionary> configuration();
    static void resetForTesting();
};

}  // namespace velmo
