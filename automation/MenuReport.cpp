/*
 * Builds three report values from the runner. The radial menu and the help overlay are read from
 * the front screen and give null when it is another kind of screen. The sounds list comes from the
 * platform's record of played sounds.
 */
#include "MenuReport.h"

#include "Classes/RadialMenuViewController.h"
#include "Classes/Settings/HelpOverlayViewController.h"
#include "NameList.h"
#include "Runner.h"
#include "platform/Platform.h"

namespace velmo::runner {

Value radialMenuReport(Runner& runner) {
    auto menu = std::dynamic_pointer_cast<RadialMenuViewController>(runner.screens().frontScreen());
    if (!menu)
        return {};
    Array visible, highlighted, disabled, feeds, sequence;
    auto state = menu->ringMenuState();
    const auto& keys = RadialMenuViewController::feedsOf(menu->selectedCategory());
    // Walks ring positions 0 to kPositions-1. Visible, highlighted and disabled collect position
    // numbers, while feeds gets one key per position from the selected category's list, so feeds
    // is indexed by position.
    for (int i = 0; i < RadialMenuViewController::kPositions; ++i) {
        const auto& position = state.ring[static_cast<std::size_t>(i)];
        if (position.visible)
            visible.emplace_back(i);
        if (position.highlighted)
            highlighted.emplace_back(i);
        if (!position.enabled)
            disabled.emplace_back(i);
        feeds.emplace_back(keys[static_cast<std::size_t>(i)]);
    }
    // Sequence keeps the menu's own order of highlighted positions.
    for (int position : menu->sequenceHighlights())
        sequence.emplace_back(position);
    return Dictionary{{"category", menu->selectedCategory()},
                      {"visible", Value(std::move(visible))},
                      {"highlighted", Value(std::move(highlighted))},
                      {"disabled", Value(std::move(disabled))},
                      {"feeds", Value(std::move(feeds))},
                      {"sequence", Value(std::move(sequence))},
                      {"outline", Dictionary{{"visible", state.outlineVisible},
                                             {"turning", state.outlineTurning},
                                             {"size", state.outlineSize}}},
                      {"interactive", state.interactive}};
}

Value helpOverlayReport(Runner& runner) {
    auto help =
        std::dynamic_pointer_cast<HelpOverlayViewController>(runner.screens().frontScreen());
    if (!help)
        return {};
    // Page and image come from the overlay's current image index and current image.
    return Dictionary{{"page", help->currentImageIndex()},
                      {"image", help->getCurrentImage()},
                      {"background", help->backgroundImage()},
                      {"done", help->doneButtonShown()}};
}

// The played list is copied into a JSON array in the order the platform keeps it.
Value soundsReport(Runner& runner) {
    return names(runner.platform().sounds().played());
}

}  // namespace velmo::runner
