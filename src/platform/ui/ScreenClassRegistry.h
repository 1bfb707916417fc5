#pragma once

// Screen classes by class-wide name: the application registers the concrete
// screens at start-up, and generic parts make a screen from a name they are
// given ("VelmoViewController", a list's interface file, a settings screen
// class). A name nobody registered makes nothing and says so in the log.
// One registry an application context; the last registration of a name
// wins. Main run loop only.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/ui/ViewController.h"

namespace velmo::ui {

class ScreenClassRegistry {
  public:
    using Factory = std::function<std::shared_ptr<ViewController>()>;

    static ScreenClassRegistry& shared();

    void registerClass(const std::string& name, Factory factory);
    bool isRegistered(const std::string& name) const;
    // A new screen of the named class; none, with a log line, for a name
    // nobody registered.
    std::shared_ptr<ViewController> make(const std::string& name) const;
    // The same, as a given kind of screen; none when the class is another.
    template <class T>
    std::shared_ptr<T> makeAs(const std::string& name) const {
        return std::dynamic_pointer_cast<T>(make(name));
    }

  private:
    std::map<std::string, Factory> factories_;
};

}  // namespace velmo::ui
