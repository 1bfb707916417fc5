#pragma once

// A media cache in the test's caches directory and a server on 127.0.0.1
// whose answers the test sets per path ("/r/<anything>"): status and body,
// optionally held until release(). Every request is counted.

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Classes/Database/MediaCache.h"
#include "support/HeadlessTest.h"
#include "support/LocalServer.h"

namespace velmo::testing {

// A 1x1 PNG.
std::string tinyPng();

class MediaCacheTest : public HeadlessTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    std::shared_ptr<MediaCache> cache() { return MediaCache::instance(); }
    std::string cacheDirectory() const;
    std::string url(const std::string& name) const { return server_->url("/r/" + name); }

    // What requests for the path get from now on (default 200 "body of <name>").
    void answer(const std::string& name, int status, std::string body);
    // Requests wait for release() (at most 20 s).
    void holdRequests();
    void release();
    bool waitForRequests(std::size_t count);
    std::vector<std::string> requestedNames();

  private:
    std::unique_ptr<LocalServer> server_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, std::pair<int, std::string>> answers_;
    std::vector<std::string> requested_;
    bool hold_ = false;
};

}  // namespace velmo::testing
