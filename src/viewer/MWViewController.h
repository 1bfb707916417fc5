#pragma once

// The story screen of the template package. It loads the package's start
// page with the item's identity in the address; the page fetches the item
// through bridge commands, reports what it shows (viewUpdated) and switches
// stories by itself when the native side presses previous or next:
//
//   loadFromContentItem(item)  → navigateTo({"history": "NO", "digest": d})
//     → file:///.../index.html?history=NO&digest=d&w=..&h=..&pd=..&dw=..&dh=..&list=..
//   page: zz://DataCommand.getItemByDigest?...  → Api.clientCallback(...)
//   page: zz://NativeUICommand.viewUpdated?next=d2&metric=...
//     → next enabled, content view recorded, story marked read, ad asked for
//   reader: next → Api.fireNativeButton( 'Next' );   (no reload)
//
// The screen is its own viewer delegate: previous and next follow the
// digests the page reported. It forwards the screen's comings and goings to
// the page ("Api.fireForeground();", "Api.fireBackground();") and reloads
// the page in place when its data source was refreshed.
//
// The first use of the class registers the viewer's bridge commands.
// Main run loop only.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/NotificationCenter.h"
#include "platform/Value.h"
#include "viewer/ContentItemViewer.h"
#include "viewer/MWPageAddress.h"

namespace velmo {

namespace ui {
class NavigationController;
}
class DataSource;
class MWHtmlPackage;

class MWViewController : public ContentItemViewer, public ContentItemViewerDelegate {
  public:
    static constexpr const char* kPresentedWebViewClassName = "NavigableWebViewController";

    MWViewController();
    ~MWViewController() override;

    std::string className() const override { return "MWViewController"; }

    // Registers the viewer's command sets with the bridge, once per
    // application context.
    static void registerCommandSets();

    // --- What the screen shows ------------------------------------------------

    const std::shared_ptr<MWHtmlPackage>& htmlPackage() const { return htmlPackage_; }
    void setHtmlPackage(std::shared_ptr<MWHtmlPackage> package);

    // The data source items are looked up in; a new article data source on
    // the application's database when none was set.
    std::shared_ptr<DataSource> dataSource();
    void setDataSource(std::shared_ptr<DataSource> dataSource);

    // The parameters of the page now shown (originalParameters).
    const Dictionary& navigateToParameters() const { return navigateToParameters_; }
    const Dictionary& originalParameters() const { return navigateToParameters_; }
    void setNavigateToParameters(Dictionary parameters) {
        navigateToParameters_ = std::move(parameters);
    }
    // The digests of the list the story was opened from.
    const std::vector<std::string>& swipeList() const { return swipeList_; }
    void setSwipeList(std::vector<std::string> digests) { swipeList_ = std::move(digests); }
    const std::optional<std::string>& nextItemDigest() const { return nextItemDigest_; }
    const std::optional<std::string>& previousItemDigest() const { return previousItemDigest_; }

    // Where new story screens are pushed; the screen's own stack when none.
    std::weak_ptr<ui::NavigationController> navigationControllerToUse;
    std::shared_ptr<ui::NavigationController> pushingNavigationController() const;
    std::string presentedWebViewClassName = kPresentedWebViewClassName;
    std::optional<std::string> overrideTitle;
    // Where the reader last touched the page (the tablet share popover
    // points there).
    struct Point {
        double x = 0;
        double y = 0;
    };
    Point lastTapLocation;

    // A load asked for before the view existed.
    bool loadPending() const { return loadPending_; }
    // Whether the page has been on screen since it was (re)loaded: only
    // then does a return to the screen tell the page "Api.fireForeground();".
    bool updatedDataPresentedToUser() const { return updatedDataPresentedToUser_; }

    // --- Navigation -------------------------------------------------------------

    // Shows the item on this screen: {"history": "NO"} with its "digest",
    // else "id", else "key". False for none.
    bool loadFromContentItem(std::shared_ptr<ContentItem> item);
    // Finds the item the parameters name; "history" false reloads this
    // screen with it, anything else pushes a new screen for it. An item
    // that cannot be found changes nothing.
    bool navigateTo(const Dictionary& parameters);
    // The page's report of what it shows.
    virtual void viewUpdated(const Dictionary& report);
    // Records a page's metric, with "@section@" filled in by the story's ad area.
    void recordPageMetric(const std::string& metric);
    // Loads the page for navigateToParameters (later, when the view does
    // not exist yet) and tells the page's queue it may go on.
    void loadPage();
    // The page address for the parameters; none without a start page.
    std::optional<std::string> urlFromParameters(const Dictionary& parameters) const;
    PageGeometry pageGeometry() const;

    // "key", else "digest" (archive-aware), else "id"; none when absent.
    std::shared_ptr<ContentItem> contentItemFromParameters(const Dictionary& parameters);
    // The data source's item with the digest, marked as saved when the saved
    // items have it too; else a copy of the saved item, on the data source's
    // database and, when it has no parent, below the item shown now.
    std::shared_ptr<ContentItem> archiveAwareGetContentItem(std::string_view digest);
    // The first saved item with the digest.
    static std::shared_ptr<ContentItem> retrieveFromArchive(std::string_view digest);

    // Merged into every parameters dictionary before use.
    virtual Dictionary additionalUrlParameters() const { return {}; }
    // A new screen of the same kind for a pushed story; none here (logged):
    // only the application's screens know what to make.
    virtual std::shared_ptr<MWViewController> newViewControllerForContentItem(
        const std::shared_ptr<ContentItem>& item, const Dictionary& parameters);

    // Back: a pending database update for stories, then the screen goes.
    virtual void backButtonClick();
    // The logo: back to the first screen of the stack.
    void logoClicked();

    // Adds "back" and "logo" to the reader's buttons.
    std::vector<ui::ButtonInfo> buttons() const override;
    bool pressButton(const std::string& name) override;

    // --- Previous and next (its own delegate) -------------------------------------

    std::shared_ptr<ContentItemViewerDelegate> viewerDelegate() const override;
    void viewerDidPressNextButton(ContentItemViewer& viewer) override;
    void viewerDidPressPreviousButton(ContentItemViewer& viewer) override;
    // A list's data source configuring the screen becomes its data source
    // when it has none; the screen stays its own delegate.
    using ContentItemViewer::setViewerDelegate;
    void setViewerDelegate(std::weak_ptr<DataSource> dataSource) override;

    // --- Menus and metrics ------------------------------------------------------

    void shareAction(std::shared_ptr<ContentItem> item) override;
    // Whether sharing from this screen is recorded as a usage metric.
    virtual bool recordsShareMetric() const { return true; }
    void shareActionWithParams(const Dictionary& params) override;
    // The page reports its own content views.
    void recordMetric(const std::string& /*path*/) override {}
    // Ads only for stories, never for groups.
    bool shouldShowAds(const std::string& section) override;

    // --- Lifecycle ----------------------------------------------------------------

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

  protected:
    void applicationWillEnterForeground() override;
    void applicationDidEnterBackground() override;
    void contentItemDidChange() override;
    // Whether a refresh of the data source reloads the page now.
    virtual bool reloadsOnDataSourceUpdate() const { return true; }
    void dataSourceUpdated();

  private:
    void moveTo(Direction direction);
    void observeDataSource();
    void trustPackagePages();
    bool showsGroupItem() const;
    void updateDatabaseIfPending();

    std::shared_ptr<MWHtmlPackage> htmlPackage_;
    std::shared_ptr<DataSource> dataSource_;
    Dictionary navigateToParameters_;
    std::vector<std::string> swipeList_;
    std::optional<std::string> nextItemDigest_;
    std::optional<std::string> previousItemDigest_;
    bool loadPending_ = false;
    bool updatedDataPresentedToUser_ = false;
    platform::ObserverRegistration dataSourceObservation_;
};

}  // namespace velmo
