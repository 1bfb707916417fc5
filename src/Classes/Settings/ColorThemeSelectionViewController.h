#pragma once

// The colour-theme chooser ("Dark" or "Light"), in first-use mode at the
// first start or ordinary mode from the settings.

#include <string>

#include "platform/ui/ViewController.h"

namespace velmo {

class ColorThemeSelectionViewController : public ui::ViewController {
  public:
    explicit ColorThemeSelectionViewController(bool inFTUEMode = true) : inFTUEMode_(inFTUEMode) {}
    std::string className() const override { return "ColorThemeSelectionViewController"; }

    bool inFTUEMode() const { return inFTUEMode_; }

  private:
    bool inFTUEMode_;
};

}  // namespace velmo
