#pragma once

// The application store as this platform sees it: the domain whose pages end
// the resolution of a store link, the store's own URL scheme (empty on a
// platform without a store application, like the desktop), and the product
// sheet the application presents for an item identifier. Backends set the
// settings (tests point the domain at a loopback host); the core reads them.
//
// Addresses that come from downloaded configuration or from redirects are
// opened outside the application only when isOpenableStoreLink() allows
// their scheme: http, https and the store's own scheme, never anything a
// handler could run.

#include <functional>
#include <string>
#include <string_view>

namespace velmo::platform {

struct AppStoreSettings {
    // Host of the store's pages (a host is on it when it is the domain or
    // ends with "." and the domain).
    std::string domain = "localhost";
    // The store application's URL scheme; empty when there is none.
    std::string scheme;
};

class AppStore {
  public:
    AppStoreSettings& settings() { return settings_; }
    const AppStoreSettings& settings() const { return settings_; }

    // The host is the store's domain or one of its subdomains; letters are
    // compared without regard to case.
    bool isStoreHost(std::string_view host) const;
    // The address has a scheme that may be opened outside the application.
    bool isOpenableStoreLink(const std::string& url) const;

    // Told of every product sheet the application presents (the runner
    // reports them); main thread.
    void setSheetObserver(std::function<void(const std::string& identifier)> observer) {
        sheetObserver_ = std::move(observer);
    }
    void productSheetShown(const std::string& identifier) const {
        if (sheetObserver_)
            sheetObserver_(identifier);
    }

  private:
    AppStoreSettings settings_;
    std::function<void(const std::string&)> sheetObserver_;
};

// The host is `domain` or ends with "." followed by it (case ignored); an
// empty domain matches nothing.
bool hostIsOnDomain(std::string_view host, std::string_view domain);

}  // namespace velmo::platform
