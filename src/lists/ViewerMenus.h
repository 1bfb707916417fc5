#pragma once

// The share and save menus a story screen or a list row opens. The menus belong to the
// sharing subsystem, which installs a presenter for each menu class when it
// is built; until then a request for a menu is only logged. The story screen
// asks for a menu by the class that shows it:
//
//   "ShareActionSheetController"     the phone share menu
//   "IPadSharingPopoverController"   the tablet share popover
//   "MWShareActionSheetController"   the share menu with the page's own texts
//   "SaveActionSheetController"      the save menu
//
// Main run loop only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Value.h"
#include "platform/ui/View.h"

namespace velmo {

namespace ui {
class ViewController;
}
class ContentItem;

namespace viewer_menus {
inline constexpr const char* kShareActionSheet = "ShareActionSheetController";
inline constexpr const char* kSharingPopover = "IPadSharingPopoverController";
inline constexpr const char* kPageShareActionSheet = "MWShareActionSheetController";
inline constexpr const char* kSaveActionSheet = "SaveActionSheetController";
}  // namespace viewer_menus

struct ViewerMenuRequest {
    // One of the class names above.
    std::string menuClass;
    std::string title;
    std::shared_ptr<ContentItem> item;
    // The share section ("Article", "breakingnews"); none for the save menu
    // and the page's own share menu.
    std::optional<std::string> sectionName;
    // The screen the menu is shown from.
    std::weak_ptr<ui::ViewController> viewController;
    // "/<metric>/Share" or "/<metric>/Save".
    std::string metricsBasePath;
    // Entry titles of the phone share menu: email, Twitter, Facebook.
    std::vector<std::string> buttonTitles;
    // The text-message entry is offered only when its title is set.
    std::optional<std::string> textButtonTitle;
    // The page's ready-made texts (the page's share menu only).
    std::optional<Dictionary> pageParameters;
    // Where the tablet popover points.
    std::optional<ui::Rect> anchor;
};

using ViewerMenuPresenter = std::function<void(const ViewerMenuRequest&)>;

class ViewerMenus {
  public:
    ViewerMenus() = delete;

    // Installs the presenter of one menu class (an empty one removes it).
    static void install(const std::string& menuClass, ViewerMenuPresenter presenter);
    // Shows the menu through its presenter; logs and does nothing without one.
    static void show(const ViewerMenuRequest& request);
};

}  // namespace velmo
