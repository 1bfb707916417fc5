#pragma once

// The platform's cookie store bound to the web engine's: what the
// application sets or deletes reaches every page, and what pages set (the
// metrics page's visit cookies) is read back. The engine's store is
// asynchronous, so the platform's copy is what cookies() answers; it is
// read again whenever the engine says its cookies changed. The engine is
// only ever called on the main thread (calls from elsewhere are posted
// there).

#include <string>
#include <string_view>
#include <vector>

#include "platform/CookieStore.h"

typedef struct _WebKitCookieManager WebKitCookieManager;
typedef struct _WebKitNetworkSession WebKitNetworkSession;

namespace velmo::platform {

class GtkCookieStore : public CookieStore {
  public:
    explicit GtkCookieStore(WebKitNetworkSession* session);
    ~GtkCookieStore() override;
    GtkCookieStore(const GtkCookieStore&) = delete;
    GtkCookieStore& operator=(const GtkCookieStore&) = delete;

    void setCookie(const Cookie& cookie) override;
    std::size_t deleteCookiesNamed(std::string_view name) override;

  private:
    static void engineChanged(WebKitCookieManager* manager, void* self);
    // Reads the engine's cookies into the copy.
    void readEngine();

    WebKitCookieManager* manager_;
    // Answers of the engine that arrive after this store went are dropped.
    struct Liveness;
    Liveness* liveness_;
};

}  // namespace velmo::platform
