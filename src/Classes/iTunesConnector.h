#pragma once

// Resolves app-store links inside the application: it follows the link's
// redirects and stops at the first address that is a store page (on the
// platform's store domain, with no query or a "partnerId" in it), then opens
// that address with the platform (openURL) or only reports it (convertURL).
// The opened address comes from redirects: only http, https or the store's
// own scheme is opened, through the platform's launcher.

#include <memory>
#include <optional>
#include <string>

#include "platform/Http.h"

namespace velmo {

class iTunesConnector;

class iTunesConnectorDelegate {
  public:
    virtual ~iTunesConnectorDelegate() = default;
    // No address, a connection failure (the error), or an address that may
    // not be opened (no error).
    virtual void iTunesConnectorDidFailWithError(
        iTunesConnector& /*connector*/, const std::optional<platform::HttpError>& /*error*/) {}
    // convertURL's result is in iTunesURL().
    virtual void iTunesConnectorDidFinishLoading(iTunesConnector& /*connector*/) {}
};

class iTunesConnector : public std::enable_shared_from_this<iTunesConnector> {
  public:
    static std::shared_ptr<iTunesConnector> connector() {
        return std::make_shared<iTunesConnector>();
    }
    ~iTunesConnector();

    // Resolves the address and opens the result.
    void openURL(const std::string& address);
    // Resolves the address and tells the delegate.
    void convertURL(const std::string& address);
    // Drops a resolution under way; nothing is reported for it.
    void cancel();

    // The resolved address (the last one reached while resolving).
    const std::string& iTunesURL() const { return iTunesURL_; }
    std::weak_ptr<iTunesConnectorDelegate> delegate;

  private:
    struct Resolution;
    void start(const std::string& address, bool open);
    void finish(bool open);
    void fail(const std::optional<platform::HttpError>& error);

    std::string iTunesURL_;
    std::shared_ptr<platform::HttpTask> task_;
    std::shared_ptr<Resolution> resolution_;
};

}  // namespace velmo
