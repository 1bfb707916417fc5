#pragma once

// The reader's search screen: the results show in a story list over a
// search data source of the results and the query, which never starts a
// database update; a "Back" button leaves. When it has appeared, the list
// shows the read marks again and the read-items marker starts anew.

#include <string>

#include "Classes/QXSearchViewController.h"

namespace velmo {

class OrvaneNewsSearchViewController : public QXSearchViewController {
  public:
    static constexpr const char* kInterfaceFile = "SearchViewController";
    // The class name of the results list.
    static constexpr const char* kResultsListClass = "VelmoZoomList";

    std::string className() const override { return "OrvaneNewsSearchViewController"; }

    void viewDidAppear(bool animated) override;

  protected:
    std::shared_ptr<ui::ViewController> newTableViewControllerForResults(
        const ContentItemList& items) override;
};

}  // namespace velmo
