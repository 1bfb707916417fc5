#pragma once

// Commands only the desktop reader has: a script's answer from the front
// page, a picture of the page or window, and a page opened on its own.

#include "CommandTable.h"

namespace velmo::desktop {

class DesktopRunnerBackend;

// eval, screenshot, open-page
void addDesktopCommands(runner::CommandTable& table, DesktopRunnerBackend& backend);

}  // namespace velmo::desktop
