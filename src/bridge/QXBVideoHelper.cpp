/*
 * Keeps the video player class name in the app context's shared PlayerClass, with a mutex guarding
 * every read and write of it.
 */
#include "bridge/QXBVideoHelper.h"

#include <mutex>

#include "platform/AppContext.h"

namespace velmo {

namespace {

struct PlayerClass {
    std::mutex lock;
    std::string name;
};

std::shared_ptr<PlayerClass> playerClass() {
    return platform::AppContext::current().shared<PlayerClass>();
}

}  // namespace

void QXBVideoHelper::setVideoPlayerClassName(const std::string& className) {
    auto player = playerClass();
    std::lock_guard guard(player->lock);
    player->name = className;
}

std::string QXBVideoHelper::videoPlayerClassName() {
    auto player = playerClass();
    std::lock_guard guard(player->lock);
    // Returns a copy, so the name stays valid after the lock is released.
    return player->name;
}

}  // namespace velmo
