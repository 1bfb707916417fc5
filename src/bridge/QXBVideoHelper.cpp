#include "bridge/QXBVideoHelper.h"

#include <mutex>

namespace velmo {

namespace {
std::mutex nameLock;
std::string& playerClassName() {
    static std::string name;
    return name;
}
}  // namespace

void QXBVideoHelper::setVideoPlayerClassName(const std::string& className) {
    std::lock_guard guard(nameLock);
    playerClassName() = className;
}

std::string QXBVideoHelper::videoPlayerClassName() {
    std::lock_guard guard(nameLock);
    return playerClassName();
}

}  // namespace velmo
