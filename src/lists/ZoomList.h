#pragma once

// The generic list screen: shows the rows of a data source, reloads when its
// data source says it was refreshed, starts a pending database update when it
// appears or the application returns to the foreground, and resolves a
// tapped row into the screen it opens (a web page for a jump address, a
// nested list for a group, the data source's story viewer otherwise).
//
// Rows are dressed by the list's formatter (ZoomListFormatter): row 0 by
// the featured formatter when there is one. Without a formatter a row is
// plain (title, subtitle, thumbnail address, digest, kind) and 44 points
// high. A row may reveal its swipe menu; only one row shows it at a time.
//
// Main run loop only.

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "lists/IndexPath.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/ListContent.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

namespace velmo {

class ContentItem;
class DataSource;
class ZoomListFormatter;
class StandardBannerAdTableViewCell;

class ZoomList : public ui::ViewController, public ui::ListContent {
  public:
    explicit ZoomList(std::shared_ptr<DataSource> dataSource = nullptr);
    ~ZoomList() override;

    std::string className() const override { return "ZoomList"; }
    // The interface file the screen was made from; it names its class in
    // the screen class registry, so a group row opens a list of this kind.
    virtual std::string interfaceFileName() const { return className(); }
    // Registers the generic list screens by class name where no class of
    // that name is registered yet.
    static void registerScreenClasses();

    const std::shared_ptr<DataSource>& dataSource() const { return dataSource_; }
    void setDataSource(std::shared_ptr<DataSource> dataSource);

    // Where opened screens are pushed; this screen's own navigation
    // controller when none is set.
    std::weak_ptr<ui::NavigationController> navigationControllerToUse;
    // The detail screen of a split view (none on phones).
    std::shared_ptr<ui::ViewController> detailViewController;
    // False for screens that must never start a database update.
    bool canTriggerDBUpdate = true;

    // The formatters; the configuration's "DefaultFormatter" and
    // "DefaultFeaturedFormatter" when none was given.
    void setFormatter(std::shared_ptr<ZoomListFormatter> formatter);
    void setFeaturedFormatter(std::shared_ptr<ZoomListFormatter> formatter);
    virtual std::shared_ptr<ZoomListFormatter> formatter() const;
    virtual std::shared_ptr<ZoomListFormatter> featuredFormatter() const;
    // The formatter of a row: the featured one for row 0 when there is one.
    std::shared_ptr<ZoomListFormatter> formatterForRow(const IndexPath& indexPath) const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Shows the data source's rows again.
    virtual void reload(bool animated);
    // Rows read since the read-status marker are drawn again (read rows
    // fade and lose their dot); the rows are dressed when drawn.
    void updateTableViewCellsReadStatus(int section);
    std::size_t reloadCount() const { return reloads_; }

    // ---- Rows, as the backend and the runner see them ----
    ui::ListContent* listContent() override { return this; }
    int numberOfSections() const override;
    int numberOfRows(int section) const override;
    ui::RowInfo rowInfo(int section, int row) const override;
    void didSelectRow(int section, int row) override;
    double rowHeight(int section, int row) const override;
    double headerHeight(int section) const override;
    ui::ListLook listLook() const override;
    // Swipe menus: revealing one hides the one shown before; scrolling hides it.
    void revealRow(int section, int row) override;
    std::optional<IndexPath> revealedRow() const { return revealed_; }
    void hideRevealedRow();
    void didScroll() override;
    void pressRevealedButton(int section, int row, int button) override;
    // Thumbnails through the media cache: a cached picture at once, others
    // from its queue of deferred downloads, newest first.
    bool requestThumbnail(const std::string& url, ui::ThumbnailReady ready,
                          std::shared_ptr<void>& handle) override;
    // An ad row's banner cell (one a row, kept while the list lives): the
    // cell asks for a banner of the row's ad section each time it is shown.
    std::shared_ptr<ui::View> adRowView(int section, int row) override;
    std::shared_ptr<StandardBannerAdTableViewCell> adCell(const IndexPath& indexPath) const;

  protected:
    // Dresses a row with its formatter; lists with cells of their own
    // override it.
    virtual void formatRow(ui::RowInfo& info, const IndexPath& indexPath,
                           const ContentItem& item) const;
    // Whether a row may be opened (ad rows never).
    virtual bool isRowSelectable(const IndexPath& indexPath, const ContentItem& item) const;
    // A swipe-menu button of a row; nothing by default.
    virtual void revealedButtonPressed(const IndexPath& indexPath, int button);
    // The list a group row opens in: the class the data source names for
    // the row, else one of this screen's own kind; none (logged) when no
    // list class of that name is registered.
    virtual std::shared_ptr<ZoomList> makeNestedList(std::shared_ptr<DataSource> dataSource,
                                                     const IndexPath& indexPath);
    // Pushes (or presents) a screen the selection opened.
    void openSelected(const std::shared_ptr<ui::ViewController>& screen,
                      const IndexPath& indexPath);
    std::shared_ptr<ui::NavigationController> pushingNavigationController() const;

  private:
    void observeDataSource();
    void dataSourceUpdated();
    // Calls the application's pending foreground update when allowed; false
    // when it has to wait for a screen presented over the list.
    bool requestDatabaseUpdate();
    void resolveSelection(const IndexPath& indexPath);

    std::shared_ptr<DataSource> dataSource_;
    std::shared_ptr<ZoomListFormatter> formatter_;
    std::shared_ptr<ZoomListFormatter> featuredFormatter_;
    bool formatterGiven_ = false;
    bool featuredFormatterGiven_ = false;
    std::optional<IndexPath> revealed_;
    platform::ObserverRegistration dataSourceObservation_;
    platform::ObserverRegistration foregroundObservation_;
    bool waitToRequestUpdateDB_ = false;
    bool resolvingSelection_ = false;
    std::size_t reloads_ = 0;
    std::map<std::pair<std::int64_t, std::int64_t>, std::shared_ptr<StandardBannerAdTableViewCell>>
        adCells_;
};

}  // namespace velmo
