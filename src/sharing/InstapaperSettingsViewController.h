#pragma once

// The Instapaper log-in screen (see ReadLaterSettingsViewController.h), with the
// class-wide settings of its class: the class made in its place and the
// prefix of its metric paths.

#include <memory>
#include <string>

#include "sharing/ReadLaterSettingsViewController.h"

namespace velmo {

class InstapaperSettingsViewController : public ReadLaterSettingsViewController {
  public:
    static constexpr const char* kClassName = "InstapaperSettingsViewController";

    InstapaperSettingsViewController();
    std::string className() const override { return kClassName; }

    // A new screen of the class set with setScreenClassName (this class
    // unless a product registered another).
    static std::shared_ptr<ReadLaterSettingsViewController> make();
    static std::string screenClassName();
    static void setScreenClassName(const std::string& name);
    static std::string classMetricsBasePath();
    static void setMetricsBasePath(const std::string& path);

  protected:
    std::string metricsBasePath() const override { return classMetricsBasePath(); }
};

}  // namespace velmo
