/*
 * Builds and shows the save action sheet for a story. Each offered entry pushes a title and an
 * action at the same index, and the sheet's dismissal runs the action at the chosen index. Entries
 * are added only when their condition holds, so the indices shift with what is offered. "Cancel"
 * always comes last and has no action. The actions hold only a weak reference to the screen and
 * check it before touching the UI.
 */
#include "Classes/ReadLaterSaveMenu.h"

#include <functional>
#include <vector>

#include "Classes/Database/ArchivedContentItemManager.h"
#include "Classes/Database/ContentItem.h"
#include "lists/ViewerMenus.h"
#include "platform/Platform.h"
#include "platform/ui/Alert.h"
#include "sharing/EmailMeManager.h"
#include "sharing/ReadLaterManager.h"
#include "sharing/SharingHelper.h"
#include "sharing/SharingMetrics.h"

namespace velmo {

void ReadLaterSaveMenu::install() {
    // Registers show as the presenter for the save action sheet key.
    ViewerMenus::install(viewer_menus::kSaveActionSheet, &ReadLaterSaveMenu::show);
}

void ReadLaterSaveMenu::show(const ViewerMenuRequest& request) {
    auto screen = request.viewController.lock();
    // Does nothing when the screen is gone or the request carries no item.
    if (!screen || !request.item)
        return;
    const auto item = request.item;
    const std::string base = request.metricsBasePath;
    std::weak_ptr<ui::ViewController> weak = screen;

    std::vector<std::string> titles;
    std::vector<std::function<void()>> actions;
    auto detail = item->detail();
    // A missing detail or source address leaves url empty, which hides the read-later entries.
    const auto url = detail ? detail->sourceUrl() : std::nullopt;
    const std::string title = item->title().value_or("");

    if (!ArchivedContentItemManager::instance()->isContentItemAlreadySaved(*item)) {
        titles.push_back(kAddToSavedItems);
        actions.push_back([weak, base, item] {
            sharingmetrics::record(base + "/SaveItem");
            // The item is added at index 0.
            ArchivedContentItemManager::instance()->addContentItem(item, 0);
            auto shown = weak.lock();
            if (!shown)
                return;
            // A short note that goes by itself.
            shown->showPanel({kAddedToSavedItems, false});
            // The note hides after one second, but only if the panel still shows this note; a
            // panel replaced in the meantime is left alone.
            platform::mainLoop().after(kToastSeconds, [weak] {
                auto still = weak.lock();
                if (still && still->panel() &&
                    still->panel()->text == ReadLaterSaveMenu::kAddedToSavedItems)
                    still->hidePanel();
            });
        });
    }

    auto subject = SharingHelper::emailSubjectForSection("Article", *item);
    auto body = SharingHelper::emailBodyForSection("Article", *item);
    // Offered only when the configuration exists and both a subject and a body were produced.
    if (SharingHelper::configurationExistsForKey("EmailToMe") && subject && body) {
        titles.push_back("Email to Me");
        actions.push_back([weak, base, subject = *subject, body = *body] {
            sharingmetrics::record(base + "/EmailMe");
            auto manager = std::make_shared<EmailMeManager>(weak);
            manager->setSubject(subject);
            manager->setBody(body);
            manager->sendEmail();
        });
    }
    // The helper captures url and title by reference only while the sheet is built; each action
    // copies them, so the actions can run after this call has returned.
    auto addReadLater = [&](const char* section, auto make) {
        if (!url || !SharingHelper::configurationExistsForKey(section))
            return;
        titles.push_back(section);
        actions.push_back([weak, base, section, url = *url, title, make] {
            sharingmetrics::record(base + "/" + section);
            std::shared_ptr<ReadLaterManager> manager = make(weak);
            manager->setUrl(url);
            manager->setTitle(title);
            manager->saveUrl();
        });
    };
    addReadLater("Instapaper", [](std::weak_ptr<ui::ViewController> on) {
        return std::make_shared<InstapaperManager>(on);
    });
    addReadLater("Pocket", [](std::weak_ptr<ui::ViewController> on) {
        return std::make_shared<PocketManager>(on);
    });

    titles.push_back("Cancel");
    auto sheet =
        std::make_shared<ui::Alert>(request.title, "", titles, ui::Alert::Style::ActionSheet);
    // Cancel is the last title, and no action exists at its index.
    sheet->cancelButtonIndex = static_cast<int>(titles.size()) - 1;
    sheet->onDismiss = [actions](int index) {
        // Out-of-range indices, the cancel index among them, do nothing.
        if (index >= 0 && static_cast<std::size_t>(index) < actions.size())
            actions[static_cast<std::size_t>(index)]();
    };
    sheet->show();
}

}  // namespace velmo
