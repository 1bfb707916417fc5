#pragma once

// The class-wide settings of a settings screen class (SettingsScreenClasses.h),
// for the class to derive from: the class made in its place (Screen::kClassName
// unless a product registered another) and the prefix of its usage-metric
// paths, kept in the application context.

#include <string>

#include "sharing/ScreenClassSettingsSlot.h"

namespace velmo {

template <class Screen>
class ClassWideScreenSettings {
  public:
    static std::string screenClassName() { return settings().className; }
    static void setScreenClassName(const std::string& name) { settings().className = name; }
    static std::string classMetricsBasePath() { return settings().metricsBasePath; }
    static void setMetricsBasePath(const std::string& path) { settings().metricsBasePath = path; }

  private:
    static ScreenClassSettings& settings() {
        return screenClassSettings<Screen>(Screen::kClassName);
    }
};

}  // namespace velmo
