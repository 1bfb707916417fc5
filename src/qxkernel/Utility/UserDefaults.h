#pragma once

// The main screen's stored preferences: fallbacks and typed access.

#include <cstdint>

namespace velmo {

class UserDefaults {
  public:
    UserDefaults() = delete;

    // Registers "lastTopicIndex" = 0 (a fallback, never stored).
    static void registerDefaultValues();

    static std::int64_t lastTopicIndex();
    static void setLastTopicIndex(std::int64_t index);
};

}  // namespace velmo
