#pragma once

// The saved stories: a list of the saved-items store with an edit mode in
// which single rows can be deleted and "Delete all" (after a confirmation)
// empties the store and leaves the screen. It never starts a database
// update. Main run loop only.

#include <memory>
#include <string>

#include "lists/ZoomList.h"

namespace velmo {

class SavedArticleDataSource;
namespace ui {
class Alert;
}

class SavedArticlesViewController : public ZoomList {
  public:
    static constexpr const char* kSectionName = "Saved articles";
    static constexpr const char* kMetricPath = "/SavedArticles";
    static constexpr const char* kDeleteAllMessage =
        "Are you sure you want to\ndelete all articles?";

    // Revealed row buttons.
    enum RevealedButton { kShareButton = 1, kSaveButton = 2, kOpenButton = 3 };

    SavedArticlesViewController();
    explicit SavedArticlesViewController(std::shared_ptr<SavedArticleDataSource> dataSource);

    std::string className() const override { return "SavedArticlesViewController"; }

    void viewWillAppear(bool animated) override;

    bool isEditing() const { return editing_; }
    // "Back" / "Edit" normally, "Done" / "Delete all" while editing.
    const std::string& backButtonTitle() const { return backButtonTitle_; }
    const std::string& editButtonTitle() const { return editButtonTitle_; }

    // The first press starts editing; a press while editing asks whether to
    // delete every saved story.
    void editButtonPressed();
    // Leaves editing mode, or leaves the screen.
    void backButtonPressed();
    // The confirmation on screen, if any.
    std::shared_ptr<ui::Alert> deleteAllAlert() const { return deleteAllAlert_; }

    // Rows can be deleted only while editing.
    bool canEditRow(int row) const { return editing_ && row >= 0; }
    void commitDeletionOfRow(int row);

    // A button of a row's swipe menu.
    void clickedOnRevealedButton(int row, int button);

    // The article formatter of the stored colour theme.
    std::shared_ptr<ZoomListFormatter> formatter() const override;
    std::shared_ptr<ZoomListFormatter> featuredFormatter() const override { return nullptr; }
    ui::ListLook listLook() const override;
    double footerHeight() const { return kFooterHeight; }
    static constexpr double kFooterHeight = 0.01;

  protected:
    void formatRow(ui::RowInfo& info, const IndexPath& indexPath,
                   const ContentItem& item) const override;
    void revealedButtonPressed(const IndexPath& indexPath, int button) override;

  private:
    void setEditing(bool editing);
    void deleteAllConfirmed();

    bool editing_ = false;
    std::string backButtonTitle_ = "Back";
    std::string editButtonTitle_ = "Edit";
    std::shared_ptr<ui::Alert> deleteAllAlert_;
};

}  // namespace velmo
