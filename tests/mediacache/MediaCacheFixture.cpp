/*
 * Runs a local HTTP server per test whose one route, /r/<name>, records the name, can block until
 * the test releases it, and then answers with what answer() set or with 200 and "body of <name>".
 * Handler threads and the test thread share requested_, answers_ and hold_ under mutex_. changed_
 * signals both new requests and releases. holdRequests() must come before the request it should
 * stall.
 */
#include "mediacache/MediaCacheFixture.h"

#include "platform/Base64.h"
#include "platform/Files.h"
#include "platform/Platform.h"

namespace velmo::testing {

std::string tinyPng() {
    auto bytes = base64::decode(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5Er"
        "kJggg==");
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

void MediaCacheTest::SetUp() {
    HeadlessTest::SetUp();
    server_ = std::make_unique<LocalServer>([this](httplib::Server& server) {
        server.Get(R"(/r/(.*))", [this](const httplib::Request& request, httplib::Response& res) {
            // The capture is everything after "/r/", so "/r/a/b" records "a/b".
            const std::string name = request.matches[1];
            std::unique_lock lock(mutex_);
            requested_.push_back(name);
            // Recorded and signalled before the hold, so waitForRequests() already counts a
            // request that is still held.
            changed_.notify_all();
            changed_.wait_for(lock, std::chrono::seconds(20), [this] { return !hold_; });
            // Looked up after the hold, so an answer() set while a request is held applies to that
            // request.
            auto found = answers_.find(name);
            if (found == answers_.end()) {
                res.set_content("body of " + name, "application/octet-stream");
                return;
            }
            res.status = found->second.first;
            res.set_content(found->second.second, "application/octet-stream");
        });
    });
}

void MediaCacheTest::TearDown() {
    // Released first so held handlers return at once instead of waiting out their 20 seconds while
    // the test shuts down.
    release();
    HeadlessTest::TearDown();
    server_.reset();
}

std::string MediaCacheTest::cacheDirectory() const {
    return platform::files::join(platform::current().directories().caches(),
                                 MediaCache::kDirectoryName);
}

void MediaCacheTest::answer(const std::string& name, int status, std::string body) {
    std::lock_guard lock(mutex_);
    answers_[name] = {status, std::move(body)};
}

void MediaCacheTest::holdRequests() {
    std::lock_guard lock(mutex_);
    hold_ = true;
}

void MediaCacheTest::release() {
    {
        std::lock_guard lock(mutex_);
        hold_ = false;
    }
    changed_.notify_all();
}

bool MediaCacheTest::waitForRequests(std::size_t count) {
    std::unique_lock lock(mutex_);
    // Counts every request since SetUp, not since this call; gives false if fewer than count have
    // arrived after 20 seconds.
    return changed_.wait_for(lock, std::chrono::seconds(20),
                             [&] { return requested_.size() >= count; });
}

std::vector<std::string> MediaCacheTest::requestedNames() {
    std::lock_guard lock(mutex_);
    return requested_;
}

}  // namespace velmo::testing
