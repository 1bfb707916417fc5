/*
 * A registry kept in the current application context that maps menu class names to presenters.
 * show calls a copy of the presenter installed for the request's class, so a menu appears only
 * once its presenter has been installed.
 */
#include "lists/ViewerMenus.h"

#include <map>

#include "platform/AppContext.h"
#include "platform/Log.h"

namespace velmo {

namespace {

struct Presenters {
    std::map<std::string, ViewerMenuPresenter> installed;
};

std::map<std::string, ViewerMenuPresenter>& presenters() {
    return platform::AppContext::current().get<Presenters>().installed;
}

}  // namespace

void ViewerMenus::install(const std::string& menuClass, ViewerMenuPresenter presenter) {
    // An empty presenter removes the entry instead of being stored, so show then logs rather than
    // calling an empty function.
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

}  // namespace velmo
