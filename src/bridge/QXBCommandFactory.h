#pragma once

// The command registry: command name → command class, and the asynchronous
// commands that have started and not answered yet (holding them is what
// keeps them alive). One per application context, made on first use of
// instance().
//
// When made, it maps the sixteen social and photo-upload names to the root
// class, which only logs when run; the bridge's own set then brings the four
// Twitter classes and the application registers the rest. A later
// registration of a name replaces the earlier one.
// Main run loop only (checked in debug and sanitizer builds).

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "bridge/QXBAsynchronousCommand.h"
#include "bridge/QXBCommandClass.h"
#include "bridge/QXBCommandSet.h"

namespace velmo {

class QXBCommandFactory : public QXBFactoryManagedLifetimeDelegate,
                          public std::enable_shared_from_this<QXBCommandFactory> {
  public:
    static std::shared_ptr<QXBCommandFactory> instance();

    QXBCommandFactory();

    // Stores the class under its command name. False (and nothing changes)
    // when the class has no command name.
    bool registerCommand(const QXBCommandClass& commandClass);
    template <class T>
    bool registerCommand() {
        return registerCommand(QXBCommandClass::of<T>());
    }
    void registerCommandSet(const QXBCommandSet& set);

    std::map<std::string, QXBCommandClass> registeredCommands() const;
    std::optional<QXBCommandClass> commandClassFor(std::string_view name) const;

    // A new command for the bridge URL, or none (logged) when the URL has no
    // command name or the name is not registered.
    std::shared_ptr<QXBCommand> commandFromURL(const std::string& url,
                                               const std::shared_ptr<platform::WebView>& webView,
                                               const std::shared_ptr<ui::ViewController>& screen);

    // QXBFactoryManagedLifetimeDelegate
    void asynchronousCommandInitiated(const std::shared_ptr<QXBCommand>& command) override;
    void asynchronousCommandComplete(const std::shared_ptr<QXBCommand>& command) override;

    std::size_t activeAsynchronousCommandCount() const;
    bool isActive(const std::shared_ptr<QXBCommand>& command) const;

  private:
    std::map<std::string, QXBCommandClass, std::less<>> commandRegistry_;
    std::set<std::shared_ptr<QXBCommand>> activeAsynchronousCommands_;
};

}  // namespace velmo
