#pragma once

// The first-use help: eight full-screen pages of instructions over a
// picture of the list screen, tapped through. The done button replaces the
// next button on the last page; the next tap (or the close button) ends it,
// stores that the help was seen and, when the colour choice is still due,
// puts the chooser in its place. Main run loop only.

#include <string>
#include <vector>

#include "platform/ui/ButtonContent.h"
#include "platform/ui/PictureContent.h"
#include "platform/ui/ViewController.h"

namespace velmo {

class HelpOverlayViewController : public ui::ViewController,
                                  public ui::ButtonContent,
                                  public ui::PictureContent {
  public:
    static constexpr const char* kClassName = "HelpOverlayViewController";
    static constexpr int kPages = 8;

    HelpOverlayViewController();
    std::string className() const override { return kClassName; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    int currentImageIndex() const { return currentImageIndex_; }
    // "ftueoverlay_<page>_top.png".
    std::string getCurrentImage() const;
    // The list screen's picture behind the pages (a tall phone has its own).
    std::string backgroundImage() const;
    bool nextButtonShown() const { return !doneButtonShown_; }
    bool doneButtonShown() const { return doneButtonShown_; }

    // A touch that ends anywhere on the screen: the next page, or the end.
    void tap();
    void closeButtonPressed() { dismissViewController(); }
    // Stores that the help was seen, pops this screen and, when the colour
    // chooser is still due, pushes it in first-use mode.
    void dismissViewController();

    // "next" or "done" (both a tap), and "close".
    std::vector<ui::ButtonInfo> buttons() const override;
    bool pressButton(const std::string& name) override;

    // The list screen's picture with the current page over it.
    std::vector<std::string> pictureLayers() const override {
        return {backgroundImage(), getCurrentImage()};
    }
    void pictureTapped() override { tap(); }

  private:
    void showPage();
    int currentImageIndex_ = 1;
    bool doneButtonShown_ = false;
    bool dismissed_ = false;
};

}  // namespace velmo
