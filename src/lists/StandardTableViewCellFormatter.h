#pragma once

// The settings-driven formatter: height, colours, thumbnail and up to three
// text lines of a story row, each line showing one of the item's texts.
//
// Main run loop only.

#include <optional>
#include <string>

#include "lists/ZoomListFormatter.h"

namespace velmo {

class StandardTableViewCellFormatter : public ZoomListFormatter {
  public:
    static constexpr double kDefaultRowHeight = 44;
    static constexpr const char* kDefaultDateFormat = "EEEE, MMMM d, yyyy";

    using ZoomListFormatter::ZoomListFormatter;

    std::string className() const override { return "StandardTableViewCellFormatter"; }

    double heightForRow(const IndexPath& indexPath, const ContentItem* item) const override;
    void formatCell(ui::RowLook& look, const IndexPath& indexPath,
                    const ContentItem& item) const override;
    ui::Color tableBackgroundColor() const override;
    ui::Color tableSeparatorColor() const override;
    std::optional<std::string> tableBackgroundImageName() const override;
    std::optional<std::string> nibName() const override;

    // The text a line shows for a source ("title", "subtitle", "excerpt",
    // "content", "timestamp"); none for any other source, which leaves the
    // line as it was.
    static std::optional<std::string> textForSource(const std::string& source,
                                                    const ContentItem& item,
                                                    const std::string& dateFormat);

  protected:
    double baseRowHeight() const;
    std::string dateFormat() const;
    // Line n (1-3) when it is visible, its text scaled by textScale.
    std::optional<ui::RowLine> line(int number, const ContentItem& item, double textScale) const;
};

}  // namespace velmo
