#pragma once

// The product's formatter: ad rows take "TableViewAdCellHeight", tweet rows
// grow with their text, story rows carry the unread dot of their section,
// and tweets are dressed as tweets (author, date, "@name", message).
//
// Main run loop only.

#include <string>

#include "lists/StandardTableViewCellFormatter.h"

namespace velmo {

class VelmoTableViewCellFormatter : public StandardTableViewCellFormatter {
  public:
    static constexpr const char* kStoryCellClass = "VelmoStandardVideoTableViewCell";
    static constexpr const char* kTweetCellClass = "TwitterTableViewCell";
    static constexpr const char* kTweetDateFormat = "dd MMM";

    using StandardTableViewCellFormatter::StandardTableViewCellFormatter;

    std::string className() const override { return "VelmoTableViewCellFormatter"; }

    double heightForRow(const IndexPath& indexPath, const ContentItem* item) const override;
    // A story cell of a section: the unread dot, for unread stories only.
    void formatCell(ui::RowLook& look, const IndexPath& indexPath, const ContentItem& item,
                    const std::string& section) const;
    using StandardTableViewCellFormatter::formatCell;
    void formatTwitterCell(ui::RowLook& look, const ContentItem& item) const;

  private:
    bool formatsSearchResults() const;
};

}  // namespace velmo
