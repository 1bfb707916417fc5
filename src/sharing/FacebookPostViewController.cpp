/*
 * Holds the post's parameters and the editable message for the post screen. pressButton hands the
 * outcome to completion, which FacebookManager sets, and the screen then ignores further presses.
 */
#include "sharing/FacebookPostViewController.h"

namespace velmo {

FacebookPostViewController::FacebookPostViewController(Dictionary postParams)
    : params_(std::move(postParams)), message_(params_.get("message").stringOr("")) {
    title = "Facebook";
}

std::vector<ui::ButtonInfo> FacebookPostViewController::buttons() const {
    return {ui::ButtonInfo("close", true, "Close"), ui::ButtonInfo("post", true, "Post")};
}

bool FacebookPostViewController::pressButton(const std::string& name) {
    // Unknown names and any press after the first return false, so completion runs at most once.
    if (finished_ || (name != "close" && name != "post"))
        return false;
    finished_ = true;
    if (auto done = std::move(completion))
        done(name == "post", message_);
    return true;
}

ui::FormState FacebookPostViewController::formState() const {
    ui::FormState state;
    state.fields.push_back(ui::FormField{"message", "Message", message_, false});
    for (const char* key : {"name", "description", "link"}) {
        // Only non-empty string values become notes, in the order name, description, link.
        if (const std::string* text = params_.get(key).string(); text && !text->empty())
            state.notes.push_back(*text);
    }
    if (params_.get("photoToUpload").isData())
        state.notes.push_back("A photo is attached");
    return state;
}

bool FacebookPostViewController::setFieldValue(const std::string& name, const std::string& value) {
    if (name != "message")
        return false;
    message_ = value;
    return true;
}

}  // namespace velmo
