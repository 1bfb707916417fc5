// Store links: the connector follows a link's redirects on a local server and
// stops at the first store page, whose address it opens only when its scheme
// is allowed; the store domain matches at a dot boundary.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "Classes/iTunesConnector.h"
#include "platform/AppStore.h"
#include "support/HeadlessTest.h"
#include "support/LocalServer.h"

namespace velmo::testing {
namespace {

// Each case calls platform::hostIsOnDomain once. A host matches when it equals the domain or is a
// subdomain of it, and case does not matter. "evilstore.test" ends with the domain's text but not
// after a dot, so it fails; the empty host and the empty domain cases also fail.
TEST(StoreDomain, AHostIsOnTheDomainOnlyAtADotBoundary) {
    struct Case {
        const char* host;
        const char* domain;
        bool on;
    };
    const Case cases[] = {
        {"store.test", "store.test", true},
        {"apps.store.test", "store.test", true},
        {"APPS.Store.Test", "store.test", true},
        {"evilstore.test", "store.test", false},
        {"store.test.evil", "store.test", false},
        {"test", "store.test", false},
        {"store.test", "", false},
        {"", "store.test", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::hostIsOnDomain(c.host, c.domain), c.on) << c.host << " on " << c.domain;
    }
}

// The local server plays the link service (127.0.0.1) and the store, whose
// domain is "localhost": the same server under its other name.
class StoreLinkTest : public HeadlessTest, public iTunesConnectorDelegate {
  protected:
    StoreLinkTest() {
        // One catch-all GET route plays every role. A path listed in redirects_ gets a 302 to its
        // expanded target; any other path gets a "store page" body and no redirect, which ends a
        // chain.
        server_ = std::make_unique<LocalServer>([this](httplib::Server& server) {
            server.Get(R"(/(.*))",
                       [this](const httplib::Request& request, httplib::Response& response) {
                           // The handler runs on the server's thread while the test thread swaps
                           // redirects_ between cases, so both sides take mutex_.
                           std::lock_guard lock(mutex_);
                           // target keeps the query, so hits_ can show that one exact URL such as
                           // "/apps/1?partnerId=30" was never requested.
                           hits_.push_back(request.target);
                           // The lookup uses the path without its query: "/link?mt=8" finds the
                           // "/link" entry.
                           auto found = redirects_.find(request.path);
                           if (found == redirects_.end()) {
                               response.set_content("store page", "text/html");
                               return;
                           }
                           response.status = 302;
                           response.set_header("Location", expand(found->second));
                       });
        });
    }
    // Read each time the platform is built, so a change to storeScheme_ needs restartPlatform().
    // storeScheme_ starts empty.
    void adjustOptions(platform::HeadlessOptions& options) override {
        options.appStore.domain = "localhost";
        options.appStore.scheme = storeScheme_;
    }

    // "{port}" in a Location is the server's port.
    std::string expand(std::string text) const {
        auto at = text.find("{port}");
        if (at != std::string::npos)
            text.replace(at, 6, std::to_string(server_->port()));
        return text;
    }
    // Link addresses use the server's own URL on 127.0.0.1. Store addresses name the same port
    // under "localhost", so only they fall on the store domain.
    std::string link(const std::string& path) const { return server_->url(path); }
    std::string store(const std::string& pathAndQuery) const {
        return "http://localhost:" + std::to_string(server_->port()) + pathAndQuery;
    }

    void resolve(const std::string& address) {
        // A new connector for each resolve, so nothing carries over from an earlier case.
        connector_ = iTunesConnector::connector();
        // The test outlives the connector: a non-owning handle will do.
        holder_ = std::shared_ptr<iTunesConnectorDelegate>(this, [](iTunesConnectorDelegate*) {});
        connector_->delegate = holder_;
        connector_->openURL(address);
        // Stops at the first outcome, a failure callback or an opened external URL, within 30 s.
        // runUntilIdle() then drains pending callbacks, so a second, late callback would still be
        // counted.
        runUntil([&] { return failures_ > 0 || !platform().openedExternalURLs().empty(); }, 30);
        runUntilIdle();
    }
    void iTunesConnectorDidFailWithError(iTunesConnector&,
                                         const std::optional<platform::HttpError>& error) override {
        // Counted rather than flagged, so tests can require exactly one failure. The error may be
        // absent, as for a disallowed scheme or an empty address.
        ++failures_;
        lastError_ = error;
    }

    std::map<std::string, std::string> redirects_;
    std::string storeScheme_;
    std::unique_ptr<LocalServer> server_;
    std::shared_ptr<iTunesConnector> connector_;
    std::shared_ptr<iTunesConnectorDelegate> holder_;
    int failures_ = 0;
    std::optional<platform::HttpError> lastError_;
    std::mutex mutex_;
    std::vector<std::string> hits_;
};

TEST_F(StoreLinkTest, FollowsRedirectsUntilAStorePage) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> redirects;
        std::string start;   // a path on 127.0.0.1, or a store address when it starts with "store:"
        std::string opened;  // "store:" + path on the store, or a path on 127.0.0.1
    };
    const std::vector<Case> cases{
        {"a store page with a partner id ends it",
         {{"/review", "/link?mt=8"}, {"/link", "http://localhost:{port}/apps/1?partnerId=30"}},
         "/review",
         "store:/apps/1?partnerId=30"},
        {"a store page without a query ends it",
         {{"/review", "http://localhost:{port}/apps/2"}},
         "/review",
         "store:/apps/2"},
        {"a store address with another query is followed",
         {{"/review", "http://localhost:{port}/apps/3?mt=8"},
          {"/apps/3", "http://127.0.0.1:{port}/final"}},
         "/review",
         "/final"},
        {"a redirect from a store page makes that page the answer",
         {{"/apps/4", "http://127.0.0.1:{port}/elsewhere"}},
         "store:/apps/4",
         "store:/apps/4"},
        {"no redirect: the address itself", {}, "/plain", "/plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case a platform with an empty openedExternalURLs, so exactly one entry is
        // expected.
        restartPlatform();
        {
            std::lock_guard lock(mutex_);
            redirects_ = c.redirects;
        }
        failures_ = 0;
        auto address = [&](const std::string& spec) {
            return spec.rfind("store:", 0) == 0 ? store(spec.substr(6)) : link(spec);
        };
        resolve(address(c.start));
        EXPECT_EQ(failures_, 0);
        // The opened URL and the connector's iTunesURL must both be the final address.
        EXPECT_EQ(platform().openedExternalURLs(), std::vector<std::string>{address(c.opened)});
        EXPECT_EQ(connector_->iTunesURL(), address(c.opened));
    }
    // The partner-id page itself was never fetched.
    std::lock_guard lock(mutex_);
    // hits_ is never cleared, so this spans all cases. The connector took the partner-id address
    // from the Location header without requesting it.
    EXPECT_EQ(std::count(hits_.begin(), hits_.end(), "/apps/1?partnerId=30"), 0);
}

TEST_F(StoreLinkTest, OnlyAllowedSchemesAreOpened) {
    // The redirect names a custom scheme on the store's host.
    redirects_ = {{"/review", "velmo-store://localhost/apps/5"}};
    resolve(link("/review"));
    // No store application here: the store's scheme is not allowed.
    EXPECT_EQ(failures_, 1);
    // A failure with no error object, unlike the file-scheme case, which carries UnsupportedURL.
    EXPECT_FALSE(lastError_);
    EXPECT_TRUE(platform().openedExternalURLs().empty());

    // Takes effect only after the restart below, because adjustOptions reads storeScheme_ when the
    // platform is built.
    storeScheme_ = "velmo-store";
    restartPlatform();
    failures_ = 0;
    resolve(link("/review"));
    EXPECT_EQ(failures_, 0);
    EXPECT_EQ(platform().openedExternalURLs(),
              std::vector<std::string>{"velmo-store://localhost/apps/5"});
}

TEST_F(StoreLinkTest, ARedirectToAnotherSchemeOffTheStoreFails) {
    // A non-HTTP scheme on a host other than the store's.
    redirects_ = {{"/review", "file:///etc/passwd"}};
    resolve(link("/review"));
    EXPECT_EQ(failures_, 1);
    ASSERT_TRUE(lastError_);
    EXPECT_EQ(lastError_->code, platform::HttpError::UnsupportedURL);
    EXPECT_TRUE(platform().openedExternalURLs().empty());
}

TEST_F(StoreLinkTest, NoAddressFailsWithoutAnError) {
    // An empty address fails once and carries no error.
    resolve("");
    EXPECT_EQ(failures_, 1);
    EXPECT_FALSE(lastError_);
}

}  // namespace
}  // namespace velmo::testing
