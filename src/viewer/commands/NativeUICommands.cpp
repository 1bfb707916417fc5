/*
 * Carries out the page's requests on its story screen: navigation, going back, photo display, the
 * gallery, metrics, sharing and saving. Commands that push or replace screens capture only a weak
 * reference to the screen and run after the dispatch returns, so a screen closed in the meantime
 * is left alone. The gallery's screen class name is app-wide shared state, read and written on the
 * main thread.
 */
#include "viewer/commands/NativeUICommands.h"

#include "Classes/Database/ApplicationServices.h"
#include "Classes/Database/ContentItem.h"
#include "Classes/Database/ContentItemDetail.h"
#include "bridge/QXBOrigin.h"
#include "bridge/WebViewController.h"
#include "lists/DataSource.h"
#include "media/PhotoSlideshowViewController.h"
#include "platform/AppContext.h"
#include "platform/Log.h"
#include "platform/MainThread.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenClassRegistry.h"
#include "qxkernel/Metrics/QXMetrics.h"
#include "qxkernel/Utility/QXConfigManager.h"
#include "qxkernel/Utility/QXConfigSections.h"
#include "viewer/MWViewController.h"
#include "viewer/commands/BaseCommands.h"

namespace velmo {

namespace {

// The navigation a story's command pushes onto: the one the story was
// given, else its own.
std::shared_ptr<ui::NavigationController> storyNavigation(MWViewController& story) {
    // The given navigation is held weakly; once it is gone the story's own navigation is used,
    // which may itself be null.
    auto navigation = story.navigationControllerToUse.lock();
    return navigation ? navigation : story.navigationController();
}

// Shared per app context; holds the gallery screen class name, starting as the bridge's own web
// screen.
struct GalleryScreenClass {
    std::string name = "WebViewController";
};

}  // namespace

void NativeUICommandNavigateTo::internalExecute(const Dictionary& arguments) {
    auto screen = viewer();
    if (!screen || arguments.empty())
        return;
    // The arguments are copied into the task, and the weak reference keeps the pending task from
    // holding the screen alive until it runs.
    std::weak_ptr<MWViewController> weak = screen;
    runAfterDispatch([weak, arguments] {
        if (auto target = weak.lock())
            target->navigateTo(arguments);
    });
}

void NativeUICommandBack::internalExecute(const Dictionary& /*arguments*/) {
    auto screen = viewer();
    if (!screen)
        return;
    std::weak_ptr<MWViewController> weak = screen;
    runAfterDispatch([weak] {
        if (auto target = weak.lock())
            target->backButtonClick();
    });
}

void NativeUICommandShowPhoto::internalExecute(const Dictionary& arguments) {
    auto screen = viewer();
    const std::string* url = arguments.get("url").string();
    if (!screen || !url)
        return;
    // One transient item: the picture, an empty caption.
    auto detail = std::make_shared<ContentItemDetail>();
    detail->setImageUrl(*url);
    detail->setImageCaption(std::string());
    auto item = std::make_shared<ContentItem>();
    item->setDetail(std::move(detail));
    std::weak_ptr<MWViewController> weak = screen;
    runAfterDispatch([weak, item] {
        auto target = weak.lock();
        if (!target)
            return;
        auto navigation = storyNavigation(*target);
        if (!navigation)
            return;
        // The bar is shown, unanimated, before the slideshow is pushed over the story.
        navigation->setNavigationBarHidden(false, false);
        auto slideshow = PhotoSlideshowViewController::makeSlideshow();
        slideshow->setImages({item});
        slideshow->setPage(0);
        slideshow->setPhotoInfoViewEnabled(false);
        navigation->pushViewController(slideshow, true);
    });
}

void NativeUICommandOpenAppGallery::setViewControllerClassName(const std::string& name) {
    // Must be called on the main thread, as must the getter, since the shared record shown here
    // has no lock of its own.
    VELMO_ASSERT_MAIN_THREAD();
    platform::AppContext::current().shared<GalleryScreenClass>()->name =
        name.empty() ? "WebViewController" : name;
}

std::string NativeUICommandOpenAppGallery::viewControllerClassName() {
    VELMO_ASSERT_MAIN_THREAD();
    return platform::AppContext::current().shared<GalleryScreenClass>()->name;
}

void NativeUICommandOpenAppGallery::internalExecute(const Dictionary& /*arguments*/) {
    // Offline, the alert replaces the gallery and nothing else happens; reachability is checked
    // before the screen or the configuration are read.
    if (!ApplicationServices::internetIsReachable()) {
        showNetworkUnavailableAlert();
        return;
    }
    auto screen = viewer();
    if (!screen)
        return;
    std::string address;
    if (auto section = QXConfigManager::dictionaryForKey(config::kQXGallery))
        address = section->get("GalleryURL").stringOr("");
    // A missing QXGallery section and a missing GalleryURL both leave the address empty and end
    // here with a log.
    if (address.empty()) {
        platform::log("The gallery has no \"GalleryURL\" in \"QXGallery\"; nothing opened");
        return;
    }
    std::string name = viewControllerClassName();
    // The configured name is looked up in the screen class registry and must yield a
    // WebViewController; a registered name of a non-web screen gives null and is logged below.
    auto page = ui::ScreenClassRegistry::shared().makeAs<WebViewController>(name);
    // The bridge's own web screen needs no registration.
    if (!page && name == "WebViewController")
        page = std::make_shared<WebViewController>();
    if (!page) {
        platform::log("\"" + name + "\" is no web screen; the gallery is not opened");
        return;
    }
    page->allowBrowsing = false;
    page->showActivityIndicator = false;
    // The gallery is our own page at the configured address: it may run the
    // bridge's commands; any page it links to runs none.
    page->setBridgeOrigin(QXBOrigin::configuredPages({address}));
    std::weak_ptr<MWViewController> weak = screen;
    runAfterDispatch([weak, page, address] {
        auto target = weak.lock();
        auto navigation = target ? storyNavigation(*target) : nullptr;
        if (!navigation)
            return;
        // The URL is loaded only inside the task, after the dispatch returns; the page is captured
        // strongly so it lives until then.
        page->loadURL(address);
        navigation->pushViewController(page, true);
    });
}

void NativeUICommandViewUpdated::internalExecute(const Dictionary& arguments) {
    // Runs at once, without deferral; with no screen the report is dropped.
    if (auto screen = viewer())
        screen->viewUpdated(arguments);
}

void NativeUICommandMetric::internalExecute(const Dictionary& arguments) {
    const std::string* metric = arguments.get("metric").string();
    if (!metric)
        return;
    // With a screen the metric goes through the screen's own recording; with none it goes straight
    // to the app metrics, if they exist.
    if (auto screen = viewer())
        screen->recordPageMetric(*metric);
    else if (auto metrics = QXMetrics::instance())
        metrics->recordContentView(*metric);
}

void NativeUICommandShare::internalExecute(const Dictionary& arguments) {
    auto screen = viewer();
    if (!screen)
        return;
    std::shared_ptr<ContentItem> item;
    // A missing or non-text digest still opens the share menu, passing a null item.
    if (const std::string* digest = arguments.get("digest").string())
        item = screen->archiveAwareGetContentItem(*digest);
    screen->shareAction(std::move(item));
}

void NativeUICommandShareWithDetails::internalExecute(const Dictionary& arguments) {
    if (auto screen = viewer())
        screen->shareActionWithParams(arguments);
}

void NativeUICommandSave::internalExecute(const Dictionary& arguments) {
    auto screen = viewer();
    if (!screen)
        return;
    std::shared_ptr<ContentItem> item;
    // The id is passed as the raw value, not as text; with no id or no data source saveAction gets
    // null. The null answer is sent right after saveAction returns.
    if (const Value* id = arguments.find("id")) {
        if (auto source = screen->dataSource())
            item = source->contentItemForId(*id);
    }
    screen->saveAction(std::move(item));
    successResponse(Value());
}

}  // namespace velmo
