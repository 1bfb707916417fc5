#pragma once

// How the runner reports the radial menu, the first-use help and the
// sounds played (state fields "radial", "help" and "sounds").

#include "platform/Value.h"

namespace velmo::runner {

class Runner;

// The radial menu on screen, or null: "category", "visible" and
// "highlighted" (ring positions), "disabled" (positions that cannot be
// chosen), "feeds" (the keys by position), "sequence" (positions
// highlighted since the last choice began), "outline" ({"visible",
// "turning", "size"}), "interactive".
Value radialMenuReport(Runner& runner);
// The help pages on screen, or null: "page", "image", "background", "done".
Value helpOverlayReport(Runner& runner);
// Every sound played so far, oldest first.
Value soundsReport(Runner& runner);

}  // namespace velmo::runner
