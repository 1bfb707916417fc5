/*
 * Turns a list's state into reply dictionaries: a total row count, the two streaming controls as
 * installed, visible and animating flags, the list's own look with each row's look, and the
 * article bar. Colours go out as "#RRGGBBAA" text or null. listLook includes the bar report only
 * when the list has an article bar. barReport called alone answers {"shown":false} when there is
 * none.
 */
#include "ListReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/ui/ArticleBarContent.h"

namespace velmo::runner {
namespace {

Value control(const ui::StreamingControlState& state) {
    return Dictionary{
        {"installed", state.installed}, {"visible", state.visible}, {"animating", state.animating}};
}

// Each channel is clamped to 0..1, scaled by 255 and rounded. For example, 0.5 gives 127.5, which
// rounds to 128 and is written "80", and 1.2 clamps to "FF". No colour gives null.
Value listReportColor(const std::optional<ui::Color>& color) {
    if (!color)
        return {};
    auto channel = [](double value) {
        return static_cast<unsigned>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
    };
    // Ten bytes hold the "#", eight hex digits and the terminator.
    char text[10];
    std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", channel(color->red),
                  channel(color->green), channel(color->blue), channel(color->alpha));
    return std::string(text);
}

Value rowLookReport(int section, int row, const ui::RowInfo& info, double height) {
    Dictionary entry{{"section", section},
                     {"row", row},
                     {"title", info.title},
                     {"height", height},
                     {"selectable", info.selectable}};
    // Rows without a look report only the base fields, with no cell, lines, read, dot or colours.
    if (!info.look)
        return entry;
    const ui::RowLook& look = *info.look;
    Array lines;
    for (const auto& line : look.lines)
        lines.emplace_back(line.text);
    entry.set("cell", look.cellClass);
    entry.set("lines", Value(std::move(lines)));
    entry.set("read", look.isRead);
    entry.set("dot", look.readDotImage);
    entry.set("background", listReportColor(look.background));
    entry.set("overlay", listReportColor(look.selectedOverlay));
    return entry;
}

}  // namespace

// Sums rows over every section, so a list with no sections gives 0.
int rowCount(ui::ListContent& list) {
    int rows = 0;
    for (int section = 0; section < list.numberOfSections(); ++section)
        rows += list.numberOfRows(section);
    return rows;
}

// The insertion count is written as a 64-bit integer.
Dictionary listControls(const ui::ListContent& list) {
    return Dictionary{{"pullToRefresh", control(list.pullToRefreshControl())},
                      {"infiniteScrolling", control(list.infiniteScrollingControl())},
                      {"insertions", static_cast<std::int64_t>(list.rowInsertionCount())}};
}

Dictionary listLook(ui::ListContent& list) {
    const ui::ListLook look = list.listLook();
    Dictionary whole{{"background", listReportColor(look.background)},
                     {"separator", listReportColor(look.separator)},
                     {"header", look.headerText},
                     {"headerImage", look.headerImage},
                     {"headerHeight", look.headerHeight},
                     {"whiteScrollIndicator", look.whiteScrollIndicator}};
    Array rows;
    for (int section = 0; section < list.numberOfSections(); ++section) {
        // Rows go out as one flat array, section by section, each tagged with its section and row.
        // The height comes from the list, not from the row info.
        for (int row = 0; row < list.numberOfRows(section); ++row) {
            rows.push_back(rowLookReport(section, row, list.rowInfo(section, row),
                                         list.rowHeight(section, row)));
        }
    }
    Dictionary out{{"list", Value(std::move(whole))}, {"rows", Value(std::move(rows))}};
    if (list.articleBar())
        out.set("bar", Value(barReport(list)));
    return out;
}

Dictionary barReport(ui::ListContent& list) {
    ui::ArticleBarContent* bar = list.articleBar();
    if (!bar)
        return Dictionary{{"shown", false}};
    Array cards;
    for (const auto& card : bar->barCards()) {
        // A card without a look reports an empty dot name.
        cards.emplace_back(Dictionary{{"title", card.title},
                                      {"kind", card.kind},
                                      {"dot", card.look ? card.look->readDotImage : ""}});
    }
    // Selected and highlighted become null when the bar has no such card.
    auto selected = bar->barSelectedCard();
    auto highlighted = bar->barHighlightedCard();
    return Dictionary{{"shown", bar->barShown()},
                      {"cards", Value(std::move(cards))},
                      {"selected", selected ? Value(*selected) : Value()},
                      {"highlighted", highlighted ? Value(*highlighted) : Value()},
                      {"offset", bar->barOffset()},
                      {"itemWidth", bar->barItemWidth()},
                      {"header", bar->barHeaderText()},
                      {"headerImage", bar->barHeaderImage()}};
}

}  // namespace velmo::runner
