/*
 * Declares a screen that keeps an ordered stack of child screens, with push, pop and replace
 * operations, and whether its navigation bar is hidden. The stack is held in `stack_` as shared
 * pointers and the bar flag in `barHidden_`; the appear and disappear calls, and the list of child
 * screens, are overridden from ViewController.
 */
#pragma once

// A stack of screens with a navigation bar.

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/ViewController.h"

namespace velmo::ui {

class NavigationController : public ViewController {
  public:
    // The screen record reports this name as the container of push, pop, stack and bar events.
    std::string className() const override { return "UINavigationController"; }

    void pushViewController(std::shared_ptr<ViewController> screen, bool animated);
    // Answers the screen popped, none when only the root is left.
    std::shared_ptr<ViewController> popViewController(bool animated);
    void popToRootViewController(bool animated);
    void popToViewController(const std::shared_ptr<ViewController>& screen, bool animated);
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> screens, bool animated);

    // The caller gets a reference to the stack itself, so a caller that keeps it sees later pushes
    // and pops.
    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
    std::shared_ptr<ViewController> topViewController() const;
    std::shared_ptr<ViewController> visibleViewController() const;

    bool navigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated);

    std::vector<std::shared_ptr<ViewController>> childScreens() const override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

  private:
    std::vector<std::shared_ptr<ViewController>> stack_;
    bool barHidden_ = false;
};

}  // namespace velmo::ui
