#include "AutomationList.h"

namespace velmo::desktop {

AutomationList::AutomationList(int rows, std::string thumbnailPattern)
    : rows_(rows), thumbnailPattern_(std::move(thumbnailPattern)) {
    title = "Rows";
}

ui::RowInfo AutomationList::rowInfo(int section, int row) const {
    ui::RowInfo info;
    if (section != 0 || row < 0 || row >= rows_)
        return info;
    std::string number = std::to_string(row + 1);
    info.title = "Row " + number;
    info.subtitle = "A generated row of " + std::to_string(rows_);
    info.kind = "generated";
    if (auto at = thumbnailPattern_.find("{}"); at != std::string::npos) {
        info.thumbnailURL = thumbnailPattern_;
        info.thumbnailURL.replace(at, 2, number);
    }
    return info;
}

}  // namespace velmo::desktop
