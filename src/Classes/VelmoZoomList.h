#pragma once

// The main screen's list screens. VelmoZoomList is the plain one (the
// shows, with their videos/Twitter switch); every one of them records the
// home page view when it appears, follows the stored "TagFilter" when the
// display settings change, and puts streamed rows in its last section.
// Each reload picks the formatter for the list's section, tags and colour
// theme; the section's entry of "ColorMapping" gives the header image and
// the separator and highlight colours. Ad and tweet rows cannot be opened;
// a row's swipe menu shares, saves or opens it.
//
// Main run loop only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lists/ZoomListWithStreaming.h"
#include "platform/Value.h"
#include "platform/ui/ButtonContent.h"

namespace velmo {

class VelmoDataSource;
class VelmoTableViewCellFormatter;

// The section's colours and header image ("ColorMapping", else its
// "generic" entry).
struct SectionColors {
    ui::Color separator;
    ui::Color selectedOverlay;  // the separator colour at alpha 0x59
    std::string headerImage;
};

// Posted when the colour theme (or another display setting) changes.
inline constexpr const char* kVelmoSettingsChangedNotification = "Qenvo-Velmo-Settings-Changed";

class VelmoZoomList : public ZoomListWithStreaming {
  public:
    static constexpr const char* kInterfaceFile = "VelmoZoomList";
    // The separator colour while the Twitter button is selected (RGB).
    static constexpr int kTwitterSeparatorRed = 63;
    static constexpr int kTwitterSeparatorGreen = 167;
    static constexpr int kTwitterSeparatorBlue = 243;

    explicit VelmoZoomList(std::shared_ptr<DataSource> dataSource = nullptr);
    ~VelmoZoomList() override;

    std::string className() const override { return kInterfaceFile; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // The header and colours of the list for a section key (a feed, or a
    // category).
    virtual void setHeaderAndColorsForSection(const std::string& section);
    const std::string& headerSection() const { return headerSection_; }
    static SectionColors colorsForSection(const std::string& section);
    // The article header's label: empty without rows, "All topics -
    // stories" for "topics", else the title of the first row's parent.
    std::string articleHeaderText() const;

    // ---- Rows ----
    void reload(bool animated) override;
    double headerHeight(int section) const override;
    ui::ListLook listLook() const override;
    static constexpr double kArticleHeaderHeight = 24;
    static constexpr double kSwitchHeaderHeight = 44;

    // ---- Tweet actions ----
    enum class TweetAction { Author, Follow, Favorite, Retweet, Reply, Link };
    // The alert that stops an action ({title, message, button}); none when
    // the action may go ahead.
    struct Blocker {
        std::string title;
        std::string message;
        std::string button;
    };
    static std::optional<Blocker> tweetActionBlocker(TweetAction action, bool online,
                                                     bool canSendTweets);
    // Runs an action on a tweet row (a link action opens `url`).
    void tweetActionPressed(TweetAction action, int section, int row, const std::string& url = {});
    // The stored state of a tweet ("favorited", "retweeted", "follows").
    const Dictionary& tweetState(const std::string& digest) const;

    // ---- The shows' videos/Twitter switch ----
    // The videos button's caption: the show's "header_title", else its
    // group's title; empty outside a show.
    std::string videosButtonTitle() const;
    // The bundle image that replaces the caption ("<header_image>.png"),
    // when the show names one the bundle has.
    std::optional<std::string> videosButtonImage() const;
    bool videosSelected() const;
    bool twitterSelected() const;
    void videosButtonPressed();
    void twitterButtonPressed();
    // Whether the separators take the Twitter colour.
    bool usesTwitterSeparatorColor() const { return twitterSelected(); }

    // ---- The header's buttons: "videos" and "twitter" while a show is
    // listed (the main screen offers them with its own) ----
    std::vector<ui::ButtonInfo> headerButtons() const;
    bool pressHeaderButton(const std::string& name);

    // The weather pseudo-row reads as the weather header.
    ui::RowInfo rowInfo(int section, int row) const override;

    // The bundle image of that name ("<name>.png"); none for a name that
    // could reach outside the bundle's images ("/", "\\", "..") or that the
    // bundle lacks.
    static std::optional<std::string> bundleImage(const std::string& name);

  protected:
    int sectionForNewContent() const override { return std::max(0, numberOfSections() - 1); }
    void formatRow(ui::RowInfo& info, const IndexPath& indexPath,
                   const ContentItem& item) const override;
    bool isRowSelectable(const IndexPath& indexPath, const ContentItem& item) const override;
    void revealedButtonPressed(const IndexPath& indexPath, int button) override;
    // The section key rows are dressed for (the ad section key).
    std::string listSection() const;
    // The colours of the shown section ("ColorMapping").
    SectionColors shownColors() const;
    std::shared_ptr<VelmoDataSource> velmoDataSource() const;

  private:
    bool listsShow() const;
    void showKind(const char* kind);
    void settingsChanged();

    void storeTweetState(const std::string& digest, const std::string& key);

    std::string headerSection_;
    SectionColors colors_;
    Dictionary twitterLookups_;
    platform::ObserverRegistration settingsObservation_;
};

}  // namespace velmo
