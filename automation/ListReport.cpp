#include "ListReport.h"

namespace velmo::runner {
namespace {

Value control(const ui::StreamingControlState& state) {
    return Dictionary{
        {"installed", state.installed}, {"visible", state.visible}, {"animating", state.animating}};
}

}  // namespace

int rowCount(ui::ListContent& list) {
    int rows = 0;
    for (int section = 0; section < list.numberOfSections(); ++section)
        rows += list.numberOfRows(section);
    return rows;
}

Dictionary listControls(const ui::ListContent& list) {
    return Dictionary{{"pullToRefresh", control(list.pullToRefreshControl())},
                      {"infiniteScrolling", control(list.infiniteScrollingControl())},
                      {"insertions", static_cast<std::int64_t>(list.rowInsertionCount())}};
}

}  // namespace velmo::runner
