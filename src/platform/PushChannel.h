#pragma once

// A platform push service for machines that have none: listens to the
// sample backend's push channel ("<address>?token=HEX&after=N", answered
// {"pushes":[{"id":N,"payload":{...}}]} once a push is there or after a
// wait) and hands each payload to the platform's remote notifications. One
// request is out at a time; a failed one is tried again after a pause.
// Main run loop only.

#include <functional>
#include <memory>
#include <string>

#include "platform/Http.h"
#include "platform/RunLoop.h"
#include "platform/Value.h"

namespace velmo::platform {

class PushChannel : public std::enable_shared_from_this<PushChannel> {
  public:
    static constexpr double kRetryDelay = 5;
    static constexpr double kWaitSeconds = 25;

    using Receiver = std::function<void(const Dictionary& payload)>;

    PushChannel(std::string address, std::string tokenHex, Receiver receiver);
    ~PushChannel();

    void start();
    void stop();
    long long lastId() const { return lastId_; }

  private:
    void poll();
    void answered(const HttpResult& result);

    std::string address_;
    std::string token_;
    Receiver receiver_;
    long long lastId_ = 0;
    bool running_ = false;
    std::shared_ptr<HttpTask> task_;
    ScopedTimer retry_;
};

}  // namespace velmo::platform
