#pragma once

// The generic list screen: shows the rows of a data source, reloads when its
// data source says it was refreshed, starts a pending database update when it
// appears or the application returns to the foreground, and resolves a
// tapped row into the screen it opens (a web page for a jump address, a
// nested list for a group, the data source's story viewer otherwise).
//
// Cell formatting, revealed row menus and streaming come with the list
// formatters; this screen reports plain row information (title, subtitle,
// thumbnail address, digest, kind) to the backend.
//
// Main run loop only.

#include <cstddef>
#include <memory>
#include <string>

#include "lists/IndexPath.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/ListContent.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

namespace velmo {

class DataSource;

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

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    // Shows the data source's rows again.
    virtual void reload(bool animated);
    std::size_t reloadCount() const { return reloads_; }

    // ---- Rows, as the backend and the runner see them ----
    ui::ListContent* listContent() override { return this; }
    int numberOfSections() const override;
    int numberOfRows(int section) const override;
    ui::RowInfo rowInfo(int section, int row) const override;
    void didSelectRow(int section, int row) override;
    // Thumbnails through the media cache: a cached picture at once, others
    // from its queue of deferred downloads, newest first.
    bool requestThumbnail(const std::string& url, ui::ThumbnailReady ready,
                          std::shared_ptr<void>& handle) override;

  protected:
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
    platform::ObserverRegistration dataSourceObservation_;
    platform::ObserverRegistration foregroundObservation_;
    bool waitToRequestUpdateDB_ = false;
    bool resolvingSelection_ = false;
    std::size_t reloads_ = 0;
};

}  // namespace velmo
