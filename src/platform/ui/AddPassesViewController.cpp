/*
 * Fills the add-pass form with lines about the pass and no fields, and turns a press of "add" or
 * "cancel" into finish(), which stores the pass only for "add".
 */
#include "platform/ui/AddPassesViewController.h"

namespace velmo::ui {

FormState AddPassesViewController::formState() const {
    FormState state;
    // The first line is always there: the description, or "A pass" when it is empty.
    state.notes.push_back(pass.description.empty() ? "A pass" : pass.description);
    if (!pass.passTypeIdentifier.empty())
        state.notes.push_back("Kind: " + pass.passTypeIdentifier);
    if (!pass.serialNumber.empty())
        state.notes.push_back("Number: " + pass.serialNumber);
    return state;
}

std::vector<ButtonInfo> AddPassesViewController::buttons() const {
    return {{"add", true, "Add"}, {"cancel", true, "Cancel"}};
}

bool AddPassesViewController::pressButton(const std::string& name) {
    // Any other name is refused without calling finish().
    if (name != "add" && name != "cancel")
        return false;
    finish(name == "add");
    return true;
}

}  // namespace velmo::ui
