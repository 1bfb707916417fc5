#pragma once

// One "save to a read-later service" action, made by the save menu for a
// story: it asks for the account first when none is stored (the service's
// settings screen, presented in a navigation stack), then sends the link
// with a panel over the screen ("Saving to ...", then "Saved"), or alerts
// when the service did not take it. The manager keeps itself alive until
// the action has ended. Main run loop only.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/ViewController.h"
#include "sharing/ReadLaterService.h"
#include "sharing/ReadLaterSettingsViewController.h"

namespace velmo {

class ReadLaterManager : public ReadLaterSettingsDelegate,
                         public std::enable_shared_from_this<ReadLaterManager> {
  public:
    // Seconds: before a request (the panel shows first), and "Saved" on screen.
    static constexpr double kRequestDelaySeconds = 0.01;
    static constexpr double kSavedPanelSeconds = 1.5;

    ReadLaterManager(std::unique_ptr<ReadLaterService> service,
                     std::weak_ptr<ui::ViewController> viewController);

    void setUrl(std::string url) { url_ = std::move(url); }
    void setTitle(std::string title) { title_ = std::move(title); }
    // Saves the link, asking for the account first when needed. Without a
    // screen to show on it does nothing.
    void saveUrl();

    const ReadLaterService& service() const { return *service_; }
    // Whether the action is still under way.
    bool isActive() const { return self_ != nullptr; }

    void settingsUserDidLogin(ReadLaterSettingsViewController& screen) override;
    void settingsUserDidCancel(ReadLaterSettingsViewController& screen) override;

  private:
    void sendAfterDelay();
    void send();
    void finished(bool succeeded);
    void end();

    std::unique_ptr<ReadLaterService> service_;
    std::weak_ptr<ui::ViewController> viewController_;
    std::optional<std::string> url_;
    std::optional<std::string> title_;
    std::weak_ptr<ui::ViewController> settingsScreen_;
    std::shared_ptr<ReadLaterManager> self_;
};

class InstapaperManager : public ReadLaterManager {
  public:
    explicit InstapaperManager(std::weak_ptr<ui::ViewController> viewController)
        : ReadLaterManager(std::make_unique<InstapaperService>(), std::move(viewController)) {}
};

class PocketManager : public ReadLaterManager {
  public:
    explicit PocketManager(std::weak_ptr<ui::ViewController> viewController)
        : ReadLaterManager(std::make_unique<PocketService>(), std::move(viewController)) {}
};

}  // namespace velmo
