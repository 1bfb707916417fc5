#pragma once

// How the runner reports a list: its row count and its streaming controls.

#include "platform/Value.h"
#include "platform/ui/ListContent.h"

namespace velmo::runner {

// Rows in every section of the list.
int rowCount(ui::ListContent& list);

// {"pullToRefresh":{...},"infiniteScrolling":{...},"insertions":N}, each
// control as {"installed","visible","animating"}.
Dictionary listControls(const ui::ListContent& list);

}  // namespace velmo::runner
