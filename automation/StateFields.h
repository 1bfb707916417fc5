#pragma once

// The members of the "state" event, each computed by a function of its own.
// A later field is one more entry in stateFields().

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Value.h"

namespace velmo::runner {

class Runner;

using StateField = std::pair<std::string, std::function<Value(Runner&)>>;

// In the order they appear in the event.
std::vector<StateField> stateFields();

}  // namespace velmo::runner
