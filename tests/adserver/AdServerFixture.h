#pragma once

// Ad views asking a real ad server: a server on a loopback port, whose
// answer the test sets, and the headless platform pointed at it.

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "ads/QenvoAdConfigurationManager.h"
#include "ads/QenvoAdManager.h"
#include "ads/QenvoAdView.h"
#include "platform/adkit/ServerAdViewKit.h"
#include "support/HeadlessTest.h"
#include "support/LocalServer.h"

namespace velmo::testing {

class AdServerTest : public HeadlessTest {
  protected:
    AdServerTest();

    void adjustOptions(platform::HeadlessOptions& options) override {
        options.adServerAddress = server.url("/ad");
    }

    // Ads on, zone "list" of every section with site 7 and zone 12.
    static void enableAds();

    // What the server answers to the next ad requests.
    void answer(std::string body, int status = 200);
    // The query of every ad request, oldest first; the other paths fetched.
    std::vector<httplib::Params> adRequests();
    std::vector<std::string> fetchedPaths();
    int fetchCount(const std::string& path);

    // A list ad view that tells the test what happened.
    struct Outcome : QenvoAdViewDelegate {
        int received = 0;
        std::vector<int> failures;
        void adViewDidReceiveAd(QenvoAdView&) override { ++received; }
        void adViewDidFailToReceiveAd(QenvoAdView&, int code) override { failures.push_back(code); }
        bool answered() const { return received > 0 || !failures.empty(); }
    };
    std::shared_ptr<QenvoAdView> requestListAd(const std::shared_ptr<Outcome>& outcome);
    static platform::adkit::ServerAdViewKit& kitOf(QenvoAdView& view) {
        return static_cast<platform::adkit::ServerAdViewKit&>(view.kit());
    }

    std::mutex mutex;
    std::string body;
    int status = 200;
    std::vector<httplib::Params> requests;
    std::vector<std::string> paths;
    std::atomic<bool> stall{false};
    LocalServer server;
};

}  // namespace velmo::testing
