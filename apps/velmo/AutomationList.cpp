/*
 * Builds each generated row on demand from its index. The title, the subtitle and an optional
 * thumbnail come from the pattern. When the named formatter exists, the row's look comes from a
 * throwaway story that is passed to that formatter.
 */
#include "AutomationList.h"

#include <algorithm>

#include "Classes/Database/ContentItem.h"
#include "Classes/Database/ContentItemDetail.h"
#include "lists/ZoomListFormatter.h"

namespace velmo::desktop {

AutomationList::AutomationList(int rows, std::string thumbnailPattern, std::string formatterName)
    : rows_(rows),
      thumbnailPattern_(std::move(thumbnailPattern)),
      formatterName_(std::move(formatterName)) {
    title = "Rows";
}

ui::RowInfo AutomationList::rowInfo(int section, int row) const {
    ui::RowInfo info;
    // An out-of-range section or row gets an empty RowInfo.
    if (section != 0 || row < 0 || row >= rows_)
        return info;
    std::string number = std::to_string(row + 1);
    info.title = "Row " + number;
    info.subtitle = "A generated row of " + std::to_string(rows_);
    info.kind = "generated";
    // Only the first "{}" is replaced; a pattern without one leaves the row with no thumbnail
    // address. Example: "t/{}.png" at row 4 gives "t/5.png".
    if (auto at = thumbnailPattern_.find("{}"); at != std::string::npos) {
        info.thumbnailURL = thumbnailPattern_;
        info.thumbnailURL.replace(at, 2, number);
    }
    auto formatter =
        formatterName_.empty() ? nullptr : ZoomListFormatter::formatterForName(formatterName_);
    if (!formatter)
        return info;
    // A story as the content database would give it.
    auto item = std::make_shared<ContentItem>();
    item->setTitle(info.title);
    item->setSubtitle(info.subtitle);
    item->setIconUrl(info.thumbnailURL);
    item->setDigest("generated-" + number);
    // Dates go back ten minutes per row from a fixed time, so later rows are older.
    item->setPubDate(1700000000 - row * 600);
    auto detail = std::make_shared<ContentItemDetail>();
    detail->setExcerpt("The generated story number " + number +
                       " has an excerpt of two lines or so, as the stories of the lists have.");
    item->setDetail(detail);
    ui::RowLook look;
    const IndexPath indexPath{row, section};
    formatter->formatCell(look, indexPath, *item);
    // Rows are never shorter than 44, whatever height the formatter asks for.
    look.height = std::max(44.0, formatter->heightForRow(indexPath, item.get()));
    info.look = std::move(look);
    return info;
}

}  // namespace velmo::desktop
