#pragma once

// A group of command classes registered together: command name → class.
// Each set fixes its entries in its constructor with add<T>() (plain
// construction gives an empty set).

#include <map>
#include <string>

#include "bridge/QXBCommandClass.h"

namespace velmo {

class QXBCommandSet {
  public:
    QXBCommandSet() = default;
    // initWithDictionary:
    explicit QXBCommandSet(std::map<std::string, QXBCommandClass> commands)
        : registeredCommands_(std::move(commands)) {}
    virtual ~QXBCommandSet() = default;

    const std::map<std::string, QXBCommandClass>& registeredCommands() const {
        return registeredCommands_;
    }

  protected:
    // Registers T under the given name (normally T's own command name).
    template <class T>
    void add(const std::string& name) {
        registeredCommands_.insert_or_assign(name, QXBCommandClass::of<T>());
    }
    template <class T>
    void add() {
        add<T>(T::commandName());
    }

  private:
    std::map<std::string, QXBCommandClass> registeredCommands_;
};

}  // namespace velmo
