/*
 * Holds one root view controller and a visible flag. The root loads and gets appearance calls only
 * once makeKeyAndVisible has run.
 */
#pragma once

#include <memory>

#include "platform/ui/ViewController.h"

namespace velmo::ui {

// The application's one window.
class Window {
  public:
    void setRootViewController(std::shared_ptr<ViewController> root);
    std::shared_ptr<ViewController> rootViewController() const { return root_; }
    void makeKeyAndVisible();
    bool isVisible() const { return visible_; }

  private:
    std::shared_ptr<ViewController> root_;
    bool visible_ = false;
};

}  // namespace velmo::ui
