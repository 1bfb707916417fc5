#pragma once

// The main screen's list screens. VelmoZoomList is the plain one (the
// shows, with their videos/Twitter switch); every one of them records the
// home page view when it appears, follows the stored "TagFilter" when the
// display settings change, and puts streamed rows in its last section.
// Cells and formatters come with the list screens; this screen tells the
// backend which header it shows (the section, the show's videos button
// title or image) through its buttons and rows.
//
// Main run loop only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lists/ZoomListWithStreaming.h"
#include "platform/ui/ButtonContent.h"

namespace velmo {

class VelmoDataSource;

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
    std::shared_ptr<VelmoDataSource> velmoDataSource() const;

  private:
    bool listsShow() const;
    void showKind(const char* kind);
    void settingsChanged();

    std::string headerSection_;
    platform::ObserverRegistration settingsObservation_;
};

}  // namespace velmo
