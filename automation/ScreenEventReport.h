#pragma once

// Turns a recorded change of the screen model into a runner event.

#include <string>
#include <utility>

#include "platform/Value.h"
#include "platform/ui/ScreenEvent.h"

namespace velmo::runner {

// The event name ("pushed", "alert", ...) and its fields.
std::pair<std::string, Dictionary> describeScreenEvent(const ui::ScreenEvent& event);

}  // namespace velmo::runner
