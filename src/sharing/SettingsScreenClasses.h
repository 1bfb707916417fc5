#pragma once

// Settings screens are made by class name, so a product can put a subclass
// of its own in place of a screen (at start the application registers its
// Instapaper screen). Each screen class has two class-wide settings: the
// class actually made and the prefix of its usage-metric paths. Main run
// loop only.

#include <functional>
#include <memory>
#include <string>

namespace velmo::ui {
class ViewController;
}

namespace velmo {

class SettingsScreenClasses {
  public:
    SettingsScreenClasses() = delete;
    using Maker = std::function<std::shared_ptr<ui::ViewController>()>;

    // Makes the class known by its name (a later registration replaces it).
    static void registerClass(const std::string& name, Maker maker);
    // A new screen of the named class; none (and a log line) for a name
    // nobody registered.
    static std::shared_ptr<ui::ViewController> make(const std::string& name);
};

// The class-wide settings of one settings screen class, kept in the
// application context (Tag tells the classes apart).
struct ScreenClassSettings {
    std::string className;
    std::string metricsBasePath;
};

template <class Tag>
ScreenClassSettings& screenClassSettings(const std::string& defaultClassName);

}  // namespace velmo
