#pragma once

// The save menu of a story, for now with the services the reader keeps
// stories in outside the application: "Email to Me", "Instapaper" and
// "Pocket", each offered when its configuration section is there (the
// read-later services also need the story's source address, mail to me
// both texts of the "Email" templates), then "Cancel". Installed at start
// as the presenter of the story screen's save menu. Main run loop only.

namespace velmo {

struct ViewerMenuRequest;

class ReadLaterSaveMenu {
  public:
    ReadLaterSaveMenu() = delete;
    static void install();
    static void show(const ViewerMenuRequest& request);
};

}  // namespace velmo
