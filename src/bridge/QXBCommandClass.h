#pragma once

// A command class as the registry keeps it: the name it answers to and how
// to make an instance for one bridge URL. Only subclasses of QXBCommand can
// be described (checked when the program is built); a class whose command
// name is empty has none and is refused by the registry.
//
//   registry->registerCommand(QXBCommandClass::of<QXBDebugConsoleCommandLog>());

#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

namespace velmo {

namespace platform {
class WebView;
}
namespace ui {
class ViewController;
}

class QXBCommand;

class QXBCommandClass {
  public:
    using Maker = std::shared_ptr<QXBCommand> (*)(const std::string& url,
                                                  const std::shared_ptr<platform::WebView>&,
                                                  const std::shared_ptr<ui::ViewController>&);

    // T must derive from QXBCommand, be constructible from (url, web view,
    // screen) and offer a static commandName().
    template <class T>
    static QXBCommandClass of() {
        static_assert(std::is_base_of_v<QXBCommand, T>, "a command class derives from QXBCommand");
        return QXBCommandClass(typeid(T), T::commandName(), &makeInstance<T>);
    }

    // The name the class answers to ("Family.action"); empty when it has none.
    const std::string& commandName() const { return commandName_; }
    std::type_index type() const { return type_; }
    template <class T>
    bool is() const {
        return type_ == std::type_index(typeid(T));
    }

    // A new instance for one bridge URL (initWithURL:webView:andSettings:onViewController:).
    std::shared_ptr<QXBCommand> make(const std::string& url,
                                     const std::shared_ptr<platform::WebView>& webView,
                                     const std::shared_ptr<ui::ViewController>& screen) const {
        return maker_(url, webView, screen);
    }

    bool operator==(const QXBCommandClass& other) const { return type_ == other.type_; }

  private:
    QXBCommandClass(const std::type_info& type, std::string commandName, Maker maker)
        : type_(type), commandName_(std::move(commandName)), maker_(maker) {}

    template <class T>
    static std::shared_ptr<QXBCommand> makeInstance(
        const std::string& url, const std::shared_ptr<platform::WebView>& webView,
        const std::shared_ptr<ui::ViewController>& screen) {
        return std::make_shared<T>(url, webView, screen);
    }

    std::type_index type_;
    std::string commandName_;
    Maker maker_;
};

}  // namespace velmo
