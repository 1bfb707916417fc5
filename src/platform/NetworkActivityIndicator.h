#pragma once

// The platform's network activity indicator: shown while the application
// waits on the network for something the reader waits for (the
// configuration database download). The desktop draws it as a spinner in the
// window's header bar; the runner reports it. Main thread.

#include <functional>

namespace velmo::platform {

class NetworkActivityIndicator {
  public:
    bool isVisible() const { return visible_; }
    // Tells the observer only of changes.
    void setVisible(bool visible) {
        if (visible == visible_)
            return;
        visible_ = visible;
        if (observer_)
            observer_(visible_);
    }
    void setObserver(std::function<void(bool visible)> observer) {
        observer_ = std::move(observer);
    }

  private:
    bool visible_ = false;
    std::function<void(bool)> observer_;
};

}  // namespace velmo::platform
