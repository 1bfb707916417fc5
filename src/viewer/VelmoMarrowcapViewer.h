#pragma once

// The application's story screen: the template screen with bar buttons
// (back, share, save, "T-", "T+"), the list's ad area and the breaking-news
// page's title and date. It shows no previous/next control: the reader
// swipes, and the page tells the screen where it can go.
//
// Font buttons follow the page's report: "T+" is enabled while "fontSize" is
// below "fontMax", "T-" while it is above "fontMin"; pressing one tells the
// page ("Api.fireNativeButton(\"Larger\");").

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "viewer/MWViewController.h"

namespace velmo {

class VelmoMarrowcapViewer : public MWViewController {
  public:
    // The layout the application builds the screen from.
    static constexpr const char* kInterfaceFile = "VelmoContentItemViewer";
    static constexpr const char* kBreakingNewsTemplateKey = "breakingnewstemplate";

    VelmoMarrowcapViewer();

    std::string className() const override { return "VelmoMarrowcapViewer"; }

    // The ad section of the list that opened the story.
    std::optional<std::string> overriddenAdAreaName;
    bool sharingEnabled = true;
    bool savingEnabled = true;
    bool fontSizeChangingEnabled = true;

    bool largerFontEnabled() const { return largerFontEnabled_; }
    bool smallerFontEnabled() const { return smallerFontEnabled_; }

    // The bar buttons.
    void shareButtonPressed();
    void saveButtonPressed();
    void largerFontButtonPressed();
    void smallerFontButtonPressed();
    // Back only pops the screen.
    void backButtonClick() override;

    // Adds "share", "save", "smaller" and "larger" as they are shown.
    std::vector<ui::ButtonInfo> buttons() const override;
    bool pressButton(const std::string& name) override;

    void viewUpdated(const Dictionary& report) override;
    // The list's ad section, else the key of the highest item above the
    // story that has one.
    std::optional<std::string> adArea() const override;
    // "<ad area>/detail" for a list's story, else the item's key, else
    // the generic answer.
    std::string metricString() const override;
    // The breaking-news template gets its title and date from the address.
    Dictionary additionalUrlParameters() const override;
    std::shared_ptr<MWViewController> newViewControllerForContentItem(
        const std::shared_ptr<ContentItem>& item, const Dictionary& parameters) override;

    void viewWillAppear(bool animated) override;

  protected:
    // Only a screen in the window reloads when its data source is refreshed.
    bool reloadsOnDataSourceUpdate() const override { return isVisible(); }

  private:
    bool largerFontEnabled_ = false;
    bool smallerFontEnabled_ = false;
};

}  // namespace velmo
