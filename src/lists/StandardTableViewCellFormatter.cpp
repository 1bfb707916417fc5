/*
 * Turns the formatter's settings into a table row's look: formatCell fills in height, read state,
 * colours and thumbnail, then asks line for each of three text lines. Each line reads keys under
 * TableViewCellLine<n> and pulls its text from the item through textForSource, with its font size
 * scaled by readerTextScale. Missing numeric settings fall back to defaults, and a missing
 * visibility flag counts as visible.
 */
#include "lists/StandardTableViewCellFormatter.h"

#include "Classes/Database/ContentItem.h"
#include "Classes/Database/ContentItemDetail.h"
#include "Classes/Database/ReadStatusManager.h"
#include "lists/ReaderTextScale.h"
#include "qxkernel/Utility/QXDateFormatting.h"

namespace velmo {

double StandardTableViewCellFormatter::baseRowHeight() const {
    const Value& height = settings()["TableViewCellHeight"];
    // A missing or non-numeric height falls back to kDefaultRowHeight.
    return height.isNumber() ? height.doubleValue() : kDefaultRowHeight;
}

double StandardTableViewCellFormatter::heightForRow(const IndexPath&, const ContentItem*) const {
    return baseRowHeight();
}

std::string StandardTableViewCellFormatter::dateFormat() const {
    return settings()["TableViewCellDateFormat"].stringOr(kDefaultDateFormat);
}

ui::Color StandardTableViewCellFormatter::tableBackgroundColor() const {
    return colorSetting("BackgroundColor", ui::Color{0, 0, 0, 0});
}

ui::Color StandardTableViewCellFormatter::tableSeparatorColor() const {
    return colorSetting("TableViewSeparatorColor", ui::Color{0, 0, 0, 1});
}

std::optional<std::string> StandardTableViewCellFormatter::tableBackgroundImageName() const {
    if (const std::string* name = settings()["TableViewBackgroundImage"].string())
        return *name;
    return std::nullopt;
}

std::optional<std::string> StandardTableViewCellFormatter::nibName() const {
    if (const std::string* name = settings()["TableViewCellLayout"].string())
        return *name;
    return std::nullopt;
}

std::optional<std::string> StandardTableViewCellFormatter::textForSource(
    const std::string& source, const ContentItem& item, const std::string& dateFormat) {
    // The known sources are title, subtitle, excerpt, content and timestamp; a missing value shows
    // as an empty string rather than hiding the line.
    if (source == "title")
        return item.title().value_or("");
    if (source == "subtitle")
        return item.subtitle().value_or("");
    if (source == "excerpt") {
        auto detail = item.detail();
        return detail ? detail->excerpt().value_or("") : std::string();
    }
    if (source == "content") {
        auto detail = item.detail();
        // The content source shows the detail's source with "By " in front, so an item without a
        // detail still reads "By ".
        return "By " + (detail ? detail->source().value_or("") : std::string());
    }
    if (source == "timestamp")
        return QXDateFormatting::format(static_cast<double>(item.pubDate()), dateFormat)
            .value_or("");
    // Any other source, including an empty one, returns no text.
    return std::nullopt;
}

std::optional<ui::RowLine> StandardTableViewCellFormatter::line(int number, const ContentItem& item,
                                                                double textScale) const {
    const std::string prefix = "TableViewCellLine" + std::to_string(number);
    const Value& visible = settings()[prefix + "Visible"];
    // A line is hidden only by an explicit false; an absent key keeps it.
    if (!visible.isNull() && !visible.boolValue())
        return std::nullopt;
    ui::RowLine line;
    auto text = textForSource(settings()[prefix + "TextSource"].stringOr(""), item, dateFormat());
    // A line without a known source shows nothing of the item.
    if (!text)
        return std::nullopt;
    line.text = std::move(*text);
    line.fontName = settings()[prefix + "FontName"].stringOr("");
    // A FontSize of 18 at scale 1.25 gives 22.5 points.
    line.fontSize = settings()[prefix + "FontSize"].doubleValue() * textScale;
    const Value& lines = settings()[prefix + "NumberOfLines"];
    // Without a number the line is limited to one line.
    line.numberOfLines = lines.isNumber() ? static_cast<int>(lines.intValue()) : 1;
    line.alignment = settings()[prefix + "TextAlignment"].stringOr("left");
    line.color = colorSetting(prefix + "TextColor");
    return line;
}

void StandardTableViewCellFormatter::formatCell(ui::RowLook& look, const IndexPath& indexPath,
                                                const ContentItem& item) const {
    // The base heightForRow ignores the row and the item, so every row gets baseRowHeight.
    look.height = heightForRow(indexPath, &item);
    look.cellClass = "StandardTableViewCell";
    look.isRead = ReadStatusManager::isReadForDigest(item.digest());
    const Value& opacity = settings()["TableViewCellReadOpacityAmount"];
    if (opacity.isNumber())
        look.readOpacity = opacity.doubleValue();
    look.background = colorSetting("TableViewCellBackgroundColor");
    look.selectedOverlay = colorSetting("TableViewCellSelectedOverlayColor");
    look.thumbnailBorder = colorSetting("TableViewCellThumbnailBorderColor");
    const Value& thumbnail = settings()["TableViewCellThumbnailVisible"];
    // Thumbnails show unless the setting is an explicit false.
    look.thumbnailVisible = thumbnail.isNull() || thumbnail.boolValue();
    // Without an address there is no picture to wait for.
    if (!item.iconUrl() || item.iconUrl()->empty())
        look.thumbnailVisible = false;
    look.defaultThumbnail = settings()["TableViewCellThumbnailDefaultImage"].stringOr("");
    // Clearing first keeps lines from an earlier pass out of this row, since the loop only
    // appends.
    look.lines.clear();
    const double textScale = readerTextScale();
    for (int number = 1; number <= 3; ++number) {
        if (auto shown = line(number, item, textScale))
            look.lines.push_back(std::move(*shown));
    }
}

}  // namespace velmo
