/*
 * Keeps one presenter for each menu class in a process-wide map. install adds, replaces or removes
 * a presenter, and show calls the matching one or logs when none is installed.
 */
#include "viewer/ViewerMenus.h"

#include <map>

#include "platform/Log.h"

namespace velmo {

namespace {

// A function-local static, built on first use.
std::map<std::string, ViewerMenuPresenter>& presenters() {
    static std::map<std::string, ViewerMenuPresenter> installed;
    return installed;
}

}  // namespace

void ViewerMenus::install(const std::string& menuClass, ViewerMenuPresenter presenter) {
    // An empty presenter removes the entry, which is a way to uninstall.
    if (presenter)
        presenters()[menuClass] = std::move(presenter);
    else
        presenters().erase(menuClass);
}

void ViewerMenus::show(const ViewerMenuRequest& request) {
    auto found = presenters().find(request.menuClass);
    if (found == presenters().end()) {
        platform::log("story screen: no " + request.menuClass + " to show yet");
        return;
    }
    // A copy: the presenter may install another one while it runs.
    ViewerMenuPresenter presenter = found->second;
    presenter(request);
}

void ViewerMenus::resetForTesting() {
    presenters().clear();
}

}  // namespace velmo
