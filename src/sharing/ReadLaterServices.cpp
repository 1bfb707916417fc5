// The two read-later services: their stored accounts and their requests.

#include "platform/Platform.h"
#include "qxkernel/Utility/QXConfigManager.h"
#include "sharing/InstapaperSettingsViewController.h"
#include "sharing/InstapaperUserDefaults.h"
#include "sharing/PocketSettingsViewController.h"
#include "sharing/PocketUserDefaults.h"
#include "sharing/ReadLaterService.h"

namespace velmo {
namespace {

// A text of the section, none when missing or not text.
std::optional<std::string> configText(const std::string& section, std::string_view key) {
    // Gives none when the section is missing; string() gives a null pointer for a value that is
    // not text, so unlike textOf a number is not accepted here.
    auto config = QXConfigManager::dictionaryForKey(section);
    const std::string* text = config ? config->get(key).string() : nullptr;
    // The text is copied out, so the result does not depend on the configuration dictionary.
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

}  // namespace

// ---- Instapaper ----

bool InstapaperService::isLoggedIn() const {
    // The logged-in state comes from the stored defaults, not from whether a user name is stored.
    return InstapaperUserDefaults::isLoggedIn();
}

readlater::Account InstapaperService::storedAccount() const {
    return {InstapaperUserDefaults::instapaperUsername(),
            InstapaperUserDefaults::instapaperPassword()};
}

// Both values are overwritten, so logout's empty account clears both.
void InstapaperService::storeAccount(const readlater::Account& account) const {
    InstapaperUserDefaults::setInstapaperUsername(account.username);
    InstapaperUserDefaults::setInstapaperPassword(account.password);
}

std::optional<std::string> InstapaperService::addPath(const readlater::Account& account,
                                                      const readlater::SavedLink& link,
                                                      double now) const {
    // The Instapaper attribution is optional: when it is missing, none is passed on and the
    // request is still built.
    return readlater::instapaperAddPath(account, link, configText("Instapaper", "Attribution"),
                                        now);
}

std::optional<std::string> InstapaperService::checkPath(const readlater::Account& account,
                                                        double now) const {
    // Unlike Pocket, checking an Instapaper account needs nothing from the configuration.
    return readlater::instapaperAuthenticatePath(account, now);
}

std::shared_ptr<ReadLaterSettingsViewController> InstapaperService::makeSettingsScreen() const {
    // Each call makes a new settings screen.
    return InstapaperSettingsViewController::make();
}

// ---- Pocket ----

bool PocketService::isLoggedIn() const {
    return PocketUserDefaults::isLoggedIn();
}

readlater::Account PocketService::storedAccount() const {
    return {PocketUserDefaults::readItLaterUsername(), PocketUserDefaults::readItLaterPassword()};
}

void PocketService::storeAccount(const readlater::Account& account) const {
    PocketUserDefaults::setReadItLaterUsername(account.username);
    PocketUserDefaults::setReadItLaterPassword(account.password);
}

// The application's key lives only in the configuration.
std::optional<std::string> PocketService::addPath(const readlater::Account& account,
                                                  const readlater::SavedLink& link,
                                                  double now) const {
    // Without "Pocket" → "APIKey" in the configuration no path is built, and the caller gets none.
    auto key = configText("Pocket", "APIKey");
    if (!key)
        return std::nullopt;
    return readlater::pocketAddPath(*key, account, link, now);
}

std::optional<std::string> PocketService::checkPath(const readlater::Account& account,
                                                    double now) const {
    // Same key rule as addPath: without the key there is no check request path.
    auto key = configText("Pocket", "APIKey");
    if (!key)
        return std::nullopt;
    return readlater::pocketAuthPath(*key, account, now);
}

std::shared_ptr<ReadLaterSettingsViewController> PocketService::makeSettingsScreen() const {
    return PocketSettingsViewController::make();
}

}  // namespace velmo
