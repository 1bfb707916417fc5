#pragma once

// The save menu of a story: "Add to Saved Items" while the story is not
// saved yet (it goes to the front of the saved items, with a short note
// "Added to Saved Items"), then the services the reader keeps stories in
// outside the application: "Email to Me", "Instapaper" and "Pocket", each
// offered when its configuration section is there (the read-later services
// also need the story's source address, mail to me both texts of the "Email"
// templates), then "Cancel". Installed at start as the presenter of the save
// menu of story screens and list rows. Main run loop only.

namespace velmo {

struct ViewerMenuRequest;

class ReadLaterSaveMenu {
  public:
    static constexpr const char* kAddToSavedItems = "Add to Saved Items";
    static constexpr const char* kAddedToSavedItems = "Added to Saved Items";
    static constexpr double kToastSeconds = 1.0;

    ReadLaterSaveMenu() = delete;
    static void install();
    static void show(const ViewerMenuRequest& request);
};

}  // namespace velmo
