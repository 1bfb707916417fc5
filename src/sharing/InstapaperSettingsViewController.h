#pragma once

// The Instapaper log-in screen (see ReadLaterSettingsViewController.h), with the
// class-wide settings of its class: the class made in its place and the
// prefix of its metric paths.

#include <memory>
#include <string>

#include "sharing/ClassWideScreenSettings.h"
#include "sharing/ReadLaterSettingsViewController.h"

namespace velmo {

class InstapaperSettingsViewController
    : public ReadLaterSettingsViewController,
      public ClassWideScreenSettings<InstapaperSettingsViewController> {
  public:
    static constexpr const char* kClassName = "InstapaperSettingsViewController";

    InstapaperSettingsViewController();
    std::string className() const override { return kClassName; }

    // A new screen of the class set with setScreenClassName (this class
    // unless a product registered another).
    static std::shared_ptr<ReadLaterSettingsViewController> make();

  protected:
    std::string metricsBasePath() const override { return classMetricsBasePath(); }
};

}  // namespace velmo
