#include "viewer/commands/NativeUICommands.h"

#include "Classes/Database/ContentItem.h"
#include "Classes/Database/ContentItemDetail.h"
#include "lists/DataSource.h"
#include "media/PhotoSlideshowViewController.h"
#include "platform/ui/NavigationController.h"
#include "qxkernel/Metrics/QXMetrics.h"
#include "viewer/MWViewController.h"

namespace velmo {

void NativeUICommandNavigateTo::internalExecute(const Dictionary& arguments) {
    auto screen = viewer();
    if (!screen || arguments.empty())
        return;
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
        auto navigation = target->navigationControllerToUse.lock();
        if (!navigation)
            navigation = target->navigationController();
        if (!navigation)
            return;
        navigation->setNavigationBarHidden(false, false);
        auto slideshow = PhotoSlideshowViewController::makeSlideshow();
        slideshow->setImages({item});
        slideshow->setPage(0);
        slideshow->setPhotoInfoViewEnabled(false);
        navigation->pushViewController(slideshow, true);
    });
}

void NativeUICommandViewUpdated::internalExecute(const Dictionary& arguments) {
    if (auto screen = viewer())
        screen->viewUpdated(arguments);
}

void NativeUICommandMetric::internalExecute(const Dictionary& arguments) {
    const std::string* metric = arguments.get("metric").string();
    if (!metric)
        return;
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
    if (const Value* id = arguments.find("id")) {
        if (auto source = screen->dataSource())
            item = source->contentItemForId(*id);
    }
    screen->saveAction(std::move(item));
    successResponse(Value());
}

}  // namespace velmo
