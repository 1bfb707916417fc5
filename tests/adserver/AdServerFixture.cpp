/*
 * Runs a loopback HTTP server for the ad tests. One handler records every path, and the query of
 * each /ad request, under the mutex. It then answers /ad with the body and status last set through
 * answer(), /image.png with a short fixed PNG body, /track with 204, and anything else with 404.
 * While stall is set, /ad requests are held rather than answered. The accessors return copies of
 * the recorded lists taken under the same lock. requestListAd asks the ad manager for a view of
 * zone "list", a zone enableAds configures.
 */
#include "AdServerFixture.h"

#include <chrono>

namespace velmo::testing {

AdServerTest::AdServerTest()
    : server([this](httplib::Server& s) {
          s.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
              {
                  std::lock_guard lock(mutex);
                  paths.push_back(request.path);
                  if (request.path == "/ad")
                      requests.push_back(request.params);
              }
              // stall is atomic, so it is read without the lock; a stalled request returns without
              // setting status or body.
              if (request.path == "/ad" && stall) {
                  server.hold(std::chrono::seconds(30));
                  return;
              }
              std::lock_guard lock(mutex);
              if (request.path == "/ad") {
                  response.status = status;
                  response.set_content(body, "text/xml");
              } else if (request.path == "/image.png") {
                  response.set_content(std::string("\x89PNG fake", 9), "image/png");
              } else if (request.path == "/track") {
                  response.status = 204;
              } else {
                  response.status = 404;
              }
          });
      }) {}

void AdServerTest::enableAds() {
    Dictionary defaults{{"SiteId", Value(7)}, {"ZoneId", Value(12)}};
    Dictionary zone{{"Defaults", Value(defaults)}};
    Dictionary advertising{{"AdsEnabled", Value(true)}, {"list", Value(zone)}};
    QenvoAdConfigurationManager::configureWithDictionary(
        Dictionary{{"Advertising", Value(advertising)}});
}

void AdServerTest::answer(std::string text, int code) {
    std::lock_guard lock(mutex);
    body = std::move(text);
    status = code;
}

std::vector<httplib::Params> AdServerTest::adRequests() {
    std::lock_guard lock(mutex);
    return requests;
}

std::vector<std::string> AdServerTest::fetchedPaths() {
    std::lock_guard lock(mutex);
    return paths;
}

int AdServerTest::fetchCount(const std::string& path) {
    int count = 0;
    // Counts over a copy taken under the lock, so requests arriving meanwhile do not disturb the
    // loop.
    for (const auto& each : fetchedPaths())
        count += each == path ? 1 : 0;
    return count;
}

std::shared_ptr<QenvoAdView> AdServerTest::requestListAd(const std::shared_ptr<Outcome>& outcome) {
    auto view = QenvoAdManager::instance().adViewForZone("list", "Top Stories", {320, 50});
    // A null view is passed back as is, so callers must check it.
    if (!view)
        return nullptr;
    view->delegate = outcome;
    view->update();
    return view;
}

}  // namespace velmo::testing
