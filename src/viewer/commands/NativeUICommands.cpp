#include "viewer/commands/NativeUICommands.h"

#include "Classes/Database/ContentItem.h"
#include "lists/DataSource.h"
#include "qxkernel/Metrics/QXMetrics.h"
#include "viewer/MWViewController.h"

namespace velmo {

namespace {

std::string replacedAll(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

}  // namespace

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

void NativeUICommandViewUpdated::internalExecute(const Dictionary& arguments) {
    if (auto screen = viewer())
        screen->viewUpdated(arguments);
}

void NativeUICommandMetric::internalExecute(const Dictionary& arguments) {
    const std::string* metric = arguments.get("metric").string();
    if (!metric)
        return;
    std::string path = *metric;
    if (auto screen = viewer()) {
        if (auto area = screen->adArea())
            path = replacedAll(std::move(path), "@section@", *area);
    }
    if (auto metrics = QXMetrics::instance())
        metrics->recordContentView(path);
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
