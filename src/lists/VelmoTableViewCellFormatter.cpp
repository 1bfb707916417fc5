/*
 * Builds on the settings-driven formatter. It picks an ad, tweet or standard height, restyles
 * story cells with the product cell class and a section's unread dot, and fills a tweet cell's
 * four lines from its parent, date and parsed tweet text. Whether it serves search results is read
 * from its name.
 */
#include "lists/VelmoTableViewCellFormatter.h"

#include "Classes/Database/ContentItem.h"
#include "lists/VelmoCellRules.h"
#include "qxkernel/Utility/QXDateFormatting.h"

namespace velmo {

bool VelmoTableViewCellFormatter::formatsSearchResults() const {
    // A prefix test, so themed names such as "VelmoSearchListFormatter-Dark" built by
    // formatterNameFor also match.
    return name().rfind("VelmoSearchListFormatter", 0) == 0;
}

double VelmoTableViewCellFormatter::heightForRow(const IndexPath& indexPath,
                                                 const ContentItem* item) const {
    // Ads are checked before tweets, so an ad row tagged "twitter" still takes the ad height; a
    // null item goes straight to the standard height.
    if (item && item->isAd())
        return settings()["TableViewAdCellHeight"].doubleValue();
    // Search results are never dressed as tweets.
    if (item && !formatsSearchResults() && velmo_cells::isTweet(*item)) {
        auto tweet = velmo_cells::tweetText(item->extraData().value_or(""));
        return baseRowHeight() + velmo_cells::tweetExtraHeight(tweet.message);
    }
    return StandardTableViewCellFormatter::heightForRow(indexPath, item);
}

void VelmoTableViewCellFormatter::formatCell(ui::RowLook& look, const IndexPath& indexPath,
                                             const ContentItem& item,
                                             const std::string& section) const {
    // The base look comes first; the cell class and dot set after it replace what the base chose.
    StandardTableViewCellFormatter::formatCell(look, indexPath, item);
    look.cellClass = kStoryCellClass;
    // Cleared first so a read row never keeps a dot left by the base formatting.
    look.readDotImage.clear();
    if (!look.isRead) {
        look.readDotImage = velmo_cells::readDotImage(section, velmo_cells::colorTheme());
    }
}

void VelmoTableViewCellFormatter::formatTwitterCell(ui::RowLook& look,
                                                    const ContentItem& item) const {
    // Height by the heightForRow rules above; its ad and tweet branches don't read the index path.
    look.height = heightForRow(IndexPath{0, 0}, &item);
    look.cellClass = kTweetCellClass;
    look.background = colorSetting("TableViewCellBackgroundColor");
    look.thumbnailVisible = true;
    look.defaultThumbnail = "default_image.png";
    look.readDotImage.clear();
    auto tweet = velmo_cells::tweetText(item.extraData().value_or(""));
    const auto textColor = colorSetting("TableViewCellLine1TextColor");
    auto parent = item.parent();
    // Line order: parent title, date on the right, "@" plus screen name, then the message. A
    // missing parent title or a failed date format leaves that text empty.
    look.lines = {
        ui::RowLine{parent ? parent->title().value_or("") : std::string(), "", 14, 1, "left",
                    textColor},
        ui::RowLine{QXDateFormatting::format(static_cast<double>(item.pubDate()), kTweetDateFormat)
                        .value_or(""),
                    "", 11, 1, "right", textColor},
        ui::RowLine{"@" + tweet.screenName, "", 12, 1, "left",
                    colorSetting("TableViewCellLine2TextColor")},
        ui::RowLine{tweet.message, "", 14, 0, "left", textColor},
    };
}

}  // namespace velmo
