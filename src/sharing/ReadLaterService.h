#pragma once

// What the Instapaper and Pocket managers and settings screens share: the
// service's name, its stored account, its two requests (add a link, check
// an account) and which status counts as success. The requests go to the
// "ServiceURL" of the service's configuration section, only over HTTPS or to
// this machine's loopback address, and run without blocking the main loop;
// their answers come back on it. Main run loop only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "sharing/ReadLaterRequests.h"

namespace velmo {

class ReadLaterSettingsViewController;

class ReadLaterService {
  public:
    virtual ~ReadLaterService() = default;

    // "Instapaper" or "Pocket": the screen title, the alert titles and texts.
    virtual std::string name() const = 0;
    // The configuration section ("Instapaper", "Pocket").
    virtual std::string configSection() const = 0;
    // Log-in needs a password as well as a user name.
    virtual bool needsPassword() const = 0;

    virtual bool isLoggedIn() const = 0;
    virtual readlater::Account storedAccount() const = 0;
    // Stores the user name and password as typed (empty ones log out).
    virtual void storeAccount(const readlater::Account& account) const = 0;

    // Request paths; none when the configuration lacks what they need.
    virtual std::optional<std::string> addPath(const readlater::Account& account,
                                               const readlater::SavedLink& link,
                                               double now) const = 0;
    virtual std::optional<std::string> checkPath(const readlater::Account& account,
                                                 double now) const = 0;
    // The status of a successful add (a check succeeds with 200).
    virtual int addSuccessStatus() const = 0;

    // A new settings screen of the class registered for the service.
    virtual std::shared_ptr<ReadLaterSettingsViewController> makeSettingsScreen() const = 0;

    // Whether the configuration names an address for the service (the
    // settings list offers only those).
    bool isConfigured() const;

    // Sends a request to the service and tells whether it answered the
    // success status. Failures (no address, an address that may not carry
    // credentials, a transport error, another status) are logged without
    // the secrets and answer false.
    static constexpr double kAddTimeoutSeconds = 15;
    static constexpr double kCheckTimeoutSeconds = 60;
    enum class Request { Add, Check };
    void send(Request request, const std::optional<std::string>& path,
              std::function<void(bool succeeded)> done) const;
};

class InstapaperService : public ReadLaterService {
  public:
    std::string name() const override { return "Instapaper"; }
    std::string configSection() const override { return "Instapaper"; }
    bool needsPassword() const override { return false; }
    bool isLoggedIn() const override;
    readlater::Account storedAccount() const override;
    void storeAccount(const readlater::Account& account) const override;
    std::optional<std::string> addPath(const readlater::Account& account,
                                       const readlater::SavedLink& link, double now) const override;
    std::optional<std::string> checkPath(const readlater::Account& account,
                                         double now) const override;
    int addSuccessStatus() const override { return 201; }
    std::shared_ptr<ReadLaterSettingsViewController> makeSettingsScreen() const override;
};

class PocketService : public ReadLaterService {
  public:
    std::string name() const override { return "Pocket"; }
    std::string configSection() const override { return "Pocket"; }
    bool needsPassword() const override { return true; }
    bool isLoggedIn() const override;
    readlater::Account storedAccount() const override;
    void storeAccount(const readlater::Account& account) const override;
    std::optional<std::string> addPath(const readlater::Account& account,
                                       const readlater::SavedLink& link, double now) const override;
    std::optional<std::string> checkPath(const readlater::Account& account,
                                         double now) const override;
    int addSuccessStatus() const override { return 200; }
    std::shared_ptr<ReadLaterSettingsViewController> makeSettingsScreen() const override;
};

}  // namespace velmo
