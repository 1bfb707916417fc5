#pragma once

// Which screen class plays videos for the bridge's video commands.

#include <string>

namespace velmo {

class QXBVideoHelper {
  public:
    QXBVideoHelper() = delete;
    static void setVideoPlayerClassName(const std::string& className);
    static std::string videoPlayerClassName();
};

}  // namespace velmo
