/*
 * Drives the saved-stories screen on top of ZoomList: it reloads and records a view metric on each
 * appearance, styles rows with the theme's article formatter, and runs an edit mode whose button
 * titles setEditing swaps. Row deletion and Delete all go through the SavedArticleDataSource and
 * then reload. Delete all asks first with an alert held in deleteAllAlert_ and, once confirmed,
 * also leaves the screen. Swipe buttons either open the row or show a share or save menu.
 */
#include "lists/SavedArticlesViewController.h"

#include "Classes/Database/ContentItem.h"
#include "lists/ColorString.h"
#include "lists/SavedArticleDataSource.h"
#include "lists/VelmoCellRules.h"
#include "lists/VelmoTableViewCellFormatter.h"
#include "lists/ViewerMenus.h"
#include "platform/ui/Alert.h"
#include "qxkernel/Metrics/QXMetrics.h"

namespace velmo {

SavedArticlesViewController::SavedArticlesViewController()
    : SavedArticlesViewController(SavedArticleDataSource::make()) {}

SavedArticlesViewController::SavedArticlesViewController(
    std::shared_ptr<SavedArticleDataSource> dataSource)
    : ZoomList(std::move(dataSource)) {
    canTriggerDBUpdate = false;
}

void SavedArticlesViewController::viewWillAppear(bool animated) {
    ZoomList::viewWillAppear(animated);
    if (auto navigation = pushingNavigationController())
        navigation->setNavigationBarHidden(true, animated);
    // Each appearance reloads without animation, so the rows match the store as it is then.
    reload(false);
    if (auto metrics = QXMetrics::instance())
        metrics->recordContentView(kMetricPath);
}

std::shared_ptr<ZoomListFormatter> SavedArticlesViewController::formatter() const {
    return ZoomListFormatter::formatterForName("VelmoArticleCellFormatter-" +
                                               velmo_cells::colorTheme());
}

ui::ListLook SavedArticlesViewController::listLook() const {
    ui::ListLook look;
    if (auto shown = formatter())
        look.background = shown->tableBackgroundColor();
    look.separator = color_string::grey(109);
    // Only the theme named exactly Dark gets white scroll indicators.
    look.whiteScrollIndicator = velmo_cells::colorTheme() == "Dark";
    return look;
}

void SavedArticlesViewController::formatRow(ui::RowInfo& info, const IndexPath& indexPath,
                                            const ContentItem& item) const {
    auto shown = std::dynamic_pointer_cast<VelmoTableViewCellFormatter>(formatter());
    // Ads, and formatters other than VelmoTableViewCellFormatter, leave the row's look untouched.
    if (!shown || item.isAd())
        return;
    ui::RowLook look;
    shown->formatCell(look, indexPath, item, kSectionName);
    // The list's own row height replaces any height the formatter set.
    look.height = rowHeight(static_cast<int>(indexPath.section), static_cast<int>(indexPath.row));
    look.selectedOverlay = color_string::grey(109, 0.35);
    info.look = std::move(look);
}

void SavedArticlesViewController::revealedButtonPressed(const IndexPath& indexPath, int button) {
    clickedOnRevealedButton(static_cast<int>(indexPath.row), button);
}

void SavedArticlesViewController::setEditing(bool editing) {
    editing_ = editing;
    backButtonTitle_ = editing ? "Done" : "Back";
    editButtonTitle_ = editing ? "Delete all" : "Edit";
    setNeedsDisplay();
}

void SavedArticlesViewController::editButtonPressed() {
    if (!editing_) {
        setEditing(true);
        return;
    }
    // While the confirmation is visible, further presses do nothing, so only one alert is shown at
    // a time.
    if (deleteAllAlert_ && deleteAllAlert_->isVisible())
        return;
    deleteAllAlert_ = std::make_shared<ui::Alert>("", kDeleteAllMessage,
                                                  std::vector<std::string>{"Cancel", "OK"});
    deleteAllAlert_->cancelButtonIndex = 0;
    // The alert holds only a weak reference, so it does not keep a closed screen alive, and its
    // dismissal then does nothing.
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    deleteAllAlert_->onDismiss = [weakSelf](int buttonIndex) {
        auto self = std::static_pointer_cast<SavedArticlesViewController>(weakSelf.lock());
        if (!self)
            return;
        // Dropping the alert first lets the next press build a new one.
        self->deleteAllAlert_.reset();
        // Index 1 is OK; Cancel (0) only closes the alert.
        if (buttonIndex == 1)
            self->deleteAllConfirmed();
    };
    deleteAllAlert_->show();
}

void SavedArticlesViewController::deleteAllConfirmed() {
    // Editing ends before the reload, so backButtonPressed then leaves the screen instead of just
    // ending edit mode.
    setEditing(false);
    if (auto saved = std::dynamic_pointer_cast<SavedArticleDataSource>(dataSource()))
        saved->removeAllContentItems();
    reload(true);
    backButtonPressed();
}

void SavedArticlesViewController::backButtonPressed() {
    if (editing_) {
        setEditing(false);
        reload(true);
        return;
    }
    auto navigation = navigationController();
    // Pops when something lies below this screen in the stack; otherwise dismisses the whole
    // navigation controller, or this controller when it has none.
    if (navigation && navigation->viewControllers().size() > 1) {
        navigation->popViewController(true);
    } else if (navigation) {
        navigation->dismissViewController(true);
    } else {
        dismissViewController(true);
    }
}

void SavedArticlesViewController::commitDeletionOfRow(int row) {
    // Outside edit mode, or for a negative row, nothing is deleted.
    if (!canEditRow(row))
        return;
    if (auto saved = std::dynamic_pointer_cast<SavedArticleDataSource>(dataSource()))
        saved->removeContentItemAtIndex(static_cast<std::size_t>(row));
    reload(true);
}

void SavedArticlesViewController::clickedOnRevealedButton(int row, int button) {
    if (button == kOpenButton) {
        // Open acts as selecting the row in section 0.
        didSelectRow(0, row);
        return;
    }
    auto item = dataSource() && row >= 0 ? dataSource()->contentItemAtIndexPath(IndexPath{row, 0})
                                         : nullptr;
    if (!item)
        return;
    ViewerMenuRequest request;
    request.item = std::move(item);
    request.viewController = weak_from_this();
    if (button == kShareButton) {
        request.menuClass = viewer_menus::kShareActionSheet;
        request.sectionName = "Article";
        request.metricsBasePath = std::string("/") + kSectionName + "/Share";
        request.buttonTitles = {"Share by Email", "Post to Twitter", "Post to Facebook"};
    } else if (button == kSaveButton) {
        request.menuClass = viewer_menus::kSaveActionSheet;
        request.sectionName = "Article";
        request.metricsBasePath = std::string("/") + kSectionName + "/Save";
    } else {
        return;
    }
    ViewerMenus::show(request);
}

}  // namespace velmo
