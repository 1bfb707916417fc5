#pragma once

// The search screen, as a stand-in until search is built: a titled screen
// the main screen's search button opens.

#include <string>

#include "platform/ui/ViewController.h"

namespace velmo {

class OrvaneNewsSearchViewController : public ui::ViewController {
  public:
    static constexpr const char* kInterfaceFile = "SearchViewController";

    OrvaneNewsSearchViewController() { title = "Search"; }

    std::string className() const override { return "OrvaneNewsSearchViewController"; }
};

}  // namespace velmo
