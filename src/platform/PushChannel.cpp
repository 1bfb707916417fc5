/*
 * Long-polls the push channel. start sets running_ and sends the first request. Each answer goes
 * to answered, which hands every payload to the receiver, raises lastId_ so the next request asks
 * only for newer pushes, and polls again at once. A failed or unusable answer schedules a retry
 * timer instead. Callbacks keep only weak pointers, so a channel destroyed meanwhile is never
 * called; the channel must therefore be owned by a shared_ptr.
 */
#include "platform/PushChannel.h"

#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Platform.h"

namespace velmo::platform {

PushChannel::PushChannel(std::string address, std::string tokenHex, Receiver receiver)
    : address_(std::move(address)), token_(std::move(tokenHex)), receiver_(std::move(receiver)) {}

PushChannel::~PushChannel() {
    stop();
}

void PushChannel::start() {
    // A second start while running would put a second request out, so it does nothing.
    if (running_)
        return;
    running_ = true;
    poll();
}

void PushChannel::stop() {
    running_ = false;
    if (task_)
        task_->cancel();
    task_.reset();
    retry_ = ScopedTimer();
}

void PushChannel::poll() {
    if (!running_)
        return;
    HttpRequest request;
    request.url = address_ + "?token=" + token_ + "&after=" + std::to_string(lastId_) +
                  "&wait=" + std::to_string(static_cast<int>(kWaitSeconds));
    // The server's wait ends before the request times out: 25 seconds of waiting against a
    // 40-second timeout.
    request.timeoutSeconds = kWaitSeconds + 15;
    // The channel is always waiting: the loop is idle all the same.
    request.countsAsBackgroundWork = false;
    std::weak_ptr<PushChannel> weakSelf = weak_from_this();
    task_ = current().http().start(std::move(request),
                                   HttpCallbacks{{}, {}, [weakSelf](const HttpResult& result) {
                                                     if (auto self = weakSelf.lock())
                                                         self->answered(result);
                                                 }});
}

void PushChannel::answered(const HttpResult& result) {
    task_.reset();
    // An answer that arrives after stop is dropped without polling again.
    if (!running_)
        return;
    auto parsed = result.ok() && result.response->status == 200 ? json::parse(result.response->body)
                                                                : std::nullopt;
    // A failed request, a status other than 200, text that is not JSON, or an answer without a
    // "pushes" array all lead to the retry.
    const Array* pushes = parsed ? (*parsed)["pushes"].array() : nullptr;
    if (!pushes) {
        std::weak_ptr<PushChannel> weakSelf = weak_from_this();
        retry_ = ScopedTimer(mainLoop().schedule(kRetryDelay, [weakSelf] {
            if (auto self = weakSelf.lock())
                self->poll();
        }));
        return;
    }
    for (const Value& push : *pushes) {
        // lastId_ only grows, so ids arriving out of order never move it back; an entry without a
        // payload dictionary still advances it.
        lastId_ = std::max<long long>(lastId_, push["id"].intValue());
        if (const Dictionary* payload = push["payload"].dictionary())
            receiver_(*payload);
    }
    poll();
}

}  // namespace velmo::platform
