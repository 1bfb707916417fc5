/*
 * Runs one save action. saveUrl pins the manager in self_, then either sends at once or presents
 * the service's settings screen with the manager as its delegate. A login there goes on to
 * sendAfterDelay, and a cancel ends the action. The send shows a panel, waits
 * kRequestDelaySeconds, builds the add path from the stored account and sends it. finished shows
 * Saved or an alert, and end releases self_.
 */
#include "sharing/ReadLaterManager.h"

#include "platform/MainThread.h"
#include "platform/Platform.h"
#include "platform/ui/Alert.h"
#include "platform/ui/NavigationController.h"
#include "sharing/ScreenDismissal.h"

namespace velmo {

ReadLaterManager::ReadLaterManager(std::unique_ptr<ReadLaterService> service,
                                   std::weak_ptr<ui::ViewController> viewController)
    : service_(std::move(service)), viewController_(std::move(viewController)) {}

void ReadLaterManager::saveUrl() {
    VELMO_ASSERT_MAIN_THREAD();
    auto screen = viewController_.lock();
    if (!screen)
        return;
    // Without this pin, a caller dropping its pointer would destroy the manager before the delayed
    // send or the settings screen's answer.
    self_ = shared_from_this();
    if (service_->isLoggedIn()) {
        sendAfterDelay();
        return;
    }
    auto settings = service_->makeSettingsScreen();
    // With no settings screen, the action ends without saving and without an alert.
    if (!settings) {
        end();
        return;
    }
    // The settings screen answers through settingsUserDidLogin or settingsUserDidCancel below.
    // Only a weak handle to it is kept.
    settings->setDelegate(std::static_pointer_cast<ReadLaterSettingsDelegate>(shared_from_this()));
    settingsScreen_ = settings;
    auto nav = stackWith(settings);
    screen->presentViewController(nav, true);
}

void ReadLaterManager::settingsUserDidLogin(ReadLaterSettingsViewController& screen) {
    dismissWithItsStack(screen);
    settingsScreen_.reset();
    sendAfterDelay();
}

void ReadLaterManager::settingsUserDidCancel(ReadLaterSettingsViewController&) {
    // The screen closed itself.
    settingsScreen_.reset();
    end();
}

void ReadLaterManager::sendAfterDelay() {
    auto screen = viewController_.lock();
    // With no screen left to show the panel on, the action ends unsent.
    if (!screen) {
        end();
        return;
    }
    screen->showPanel({"Saving to " + service_->name() + "...", true});
    std::weak_ptr<ReadLaterManager> weak = shared_from_this();
    // If the manager is gone by the time the delay runs out, nothing is sent.
    platform::mainLoop().schedule(kRequestDelaySeconds, [weak] {
        if (auto manager = weak.lock())
            manager->send();
    });
}

void ReadLaterManager::send() {
    readlater::SavedLink link{title_, url_};
    // The account is read at send time, so a login stored just now is used. A missing path goes on
    // to send, which reports failure.
    auto path = service_->addPath(service_->storedAccount(), link, platform::mainLoop().now());
    std::weak_ptr<ReadLaterManager> weak = shared_from_this();
    service_->send(ReadLaterService::Request::Add, path, [weak](bool succeeded) {
        if (auto manager = weak.lock())
            manager->finished(succeeded);
    });
}

void ReadLaterManager::finished(bool succeeded) {
    auto screen = viewController_.lock();
    if (succeeded) {
        if (!screen) {
            end();
            return;
        }
        screen->showPanel({"Saved", false});
        std::weak_ptr<ui::ViewController> weakScreen = screen;
        auto keep = shared_from_this();
        // The Saved panel stays for kSavedPanelSeconds. The closure holds the manager strongly so
        // end runs afterwards, and it hides the panel only if the screen still exists.
        platform::mainLoop().schedule(kSavedPanelSeconds, [weakScreen, keep] {
            if (auto shown = weakScreen.lock())
                shown->hidePanel();
            keep->end();
        });
        return;
    }
    // The failure alert is shown even when the screen is gone.
    if (screen)
        screen->hidePanel();
    const std::string& name = service_->name();
    ui::showOkAlert(name, "Unable to save to " + name + ". Please try again later.");
    end();
}

void ReadLaterManager::end() {
    // The last reference may be this one: the object goes when the caller returns.
    auto last = std::move(self_);
    // The posted empty task owns the last reference, so the manager is destroyed on a later loop
    // turn instead of during this call. Calling end a second time moves an empty pointer.
    platform::mainLoop().post([last] {});
}

}  // namespace velmo
