#pragma once

// How the runner reports a list: its row count, its streaming controls,
// and how its formatter dresses it (colours, header, each row's cell, the
// article bar).

#include "platform/Value.h"
#include "platform/ui/ListContent.h"

namespace velmo::runner {

// Rows in every section of the list.
int rowCount(ui::ListContent& list);

// {"pullToRefresh":{...},"infiniteScrolling":{...},"insertions":N}, each
// control as {"installed","visible","animating"}.
Dictionary listControls(const ui::ListContent& list);

// {"list":{background, separator, header, headerImage, headerHeight,
// whiteScrollIndicator}, "rows":[{section, row, title, height, selectable,
// cell, lines, read, dot}], "bar":{...} when the list has an article bar}.
// Colours as "#RRGGBBAA".
Dictionary listLook(ui::ListContent& list);

// The article bar: {shown, cards:[{title, kind, dot}], selected, offset,
// itemWidth, header, headerImage, highlighted}.
Dictionary barReport(ui::ListContent& list);

}  // namespace velmo::runner
