/*
 * Builds the search screen's results list and refreshes it each time the screen appears. The list
 * is a ZoomList reporting the results-list class name, over a search data source of the items and
 * the search field's current text.
 */
#include "Classes/OrvaneNewsSearchViewController.h"

#include "Classes/Database/ReadStatusManager.h"
#include "Classes/OrvaneNewsSearchDataSource.h"
#include "lists/ZoomList.h"
#include "platform/ui/NavigationController.h"

namespace velmo {

namespace {

class SearchResultsList : public ZoomList {
  public:
    using ZoomList::ZoomList;
    std::string className() const override {
        return OrvaneNewsSearchViewController::kResultsListClass;
    }
};

}  // namespace

std::shared_ptr<ui::ViewController>
OrvaneNewsSearchViewController::newTableViewControllerForResults(const ContentItemList& items) {
    auto list =
        std::make_shared<SearchResultsList>(OrvaneNewsSearchDataSource::create(items, fieldText()));
    // The list is loaded before its first reload.
    list->canTriggerDBUpdate = false;
    list->navigationControllerToUse = navigationController();
    list->loadViewIfNeeded();
    list->reload(false);
    return list;
}

void OrvaneNewsSearchViewController::viewDidAppear(bool animated) {
    QXSearchViewController::viewDidAppear(animated);
    // Stories read from the results show as read when the reader comes back.
    if (auto list = std::dynamic_pointer_cast<ZoomList>(tableViewController()))
        list->reload(false);
    ReadStatusManager::clearAndCreateReadItemsMarker(false);
}

}  // namespace velmo
