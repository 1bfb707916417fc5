#pragma once

// A list of names (screen classes, button captions) as a JSON array value.

#include <string>
#include <vector>

#include "platform/Value.h"

namespace velmo::runner {

inline Value names(const std::vector<std::string>& list) {
    Array out;
    for (const auto& name : list)
        out.emplace_back(name);
    return Value(std::move(out));
}

}  // namespace velmo::runner
