#pragma once

// A named group of bridge commands registered together.

#include <string>
#include <vector>

namespace velmo {

class QXBCommandSet {
  public:
    virtual ~QXBCommandSet() = default;
    // The command names the set provides ("Family.action").
    virtual std::vector<std::string> commandNames() const { return {}; }
};

}  // namespace velmo
