#pragma once

// The main screen: topics, feeds and the story lists. For now it is an
// empty screen that the start puts at the bottom of the navigation stack.

#include <string>

#include "platform/Value.h"
#include "platform/ui/ViewController.h"

namespace velmo {

class VelmoViewController : public ui::ViewController {
  public:
    std::string className() const override { return "VelmoViewController"; }

    // Breaking news from a push: announce it, or open the story directly.
    virtual void showBreakingNewsAlert() {}
    virtual void showBreakingNewsDetails(const Value& /*alertText*/, Date /*timestamp*/) {}
};

}  // namespace velmo
