/*
 * Answers ad requests inside the process. Each kit records a request with itself and in the
 * server's log, then schedules the server's standing answer on the main loop alongside the
 * request's own time-out. Whichever fires first calls finish(), which cancels the other and tells
 * the delegate. The server holds weak pointers to the kits it made, so tests can find and answer
 * them without keeping them alive.
 */
#include "platform/headless/HeadlessAdKit.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/Platform.h"

namespace velmo::platform {

HeadlessAdViewKit::HeadlessAdViewKit(AdKind kind, std::weak_ptr<HeadlessAdServer> server)
    : AdViewKit(kind), server_(std::move(server)) {}

void HeadlessAdViewKit::request(AdRequest request) {
    // A new request replaces one in flight, dropping its pending answer and time-out.
    cancel();
    inFlight_ = true;
    bool complete = request.site > 0 && request.zone > 0;
    double timeout = request.timeoutSeconds;
    auto server = server_.lock();
    if (server)
        server->log_.push_back(request);
    requests_.push_back(std::move(request));

    // As the kit does, a request without both numbers fails without asking.
    if (!complete) {
        log("Can not update without a proper site and zone.");
        answer(HeadlessAdAnswer::failed(0, 0, "Missing site or zone."));
        return;
    }
    if (timeout > 0) {
        timeout_ = ScopedTimer(mainLoop().schedule(timeout, [weakSelf = weak_from_this()] {
            if (auto self = std::static_pointer_cast<HeadlessAdViewKit>(weakSelf.lock()))
                self->finish(HeadlessAdAnswer::failed(0, 0, "The ad request timed out."));
        }));
    }
    // With the server gone, the default answer fails at once.
    answer(server ? server->answer() : HeadlessAdAnswer{});
}

void HeadlessAdViewKit::cancel() {
    inFlight_ = false;
    answer_.cancel();
    timeout_.cancel();
}

bool HeadlessAdViewKit::answer(const HeadlessAdAnswer& answer) {
    if (!inFlight_)
        return false;
    answer_.cancel();
    // None leaves the request in flight for its time-out; with no time-out it waits for cancel()
    // or another answer.
    if (answer.kind == HeadlessAdAnswer::Kind::None)
        return true;
    answer_ = ScopedTimer(
        mainLoop().schedule(std::max(answer.after, 0.0), [weakSelf = weak_from_this(), answer] {
            if (auto self = std::static_pointer_cast<HeadlessAdViewKit>(weakSelf.lock()))
                self->finish(answer);
        }));
    return true;
}

void HeadlessAdViewKit::finish(const HeadlessAdAnswer& answer) {
    if (!inFlight_)
        return;
    // The kit is marked not in flight before the delegate runs, so the delegate may make a new
    // request. keep holds the kit alive if the delegate drops its last reference.
    cancel();
    auto keep = shared_from_this();
    auto target = delegate();
    if (answer.kind == HeadlessAdAnswer::Kind::Received) {
        lastRender_ = mainLoop().now();
        if (target)
            target->adKitDidReceiveAd(*this);
    } else if (target) {
        target->adKitDidFailToReceiveAd(*this, AdKitError{answer.code, answer.message});
    }
}

// ---- The server ----

std::shared_ptr<HeadlessAdViewKit> HeadlessAdServer::makeKit(AdKind kind) {
    auto kit = std::make_shared<HeadlessAdViewKit>(kind, weak_from_this());
    // Dead entries are dropped first, so the list grows only with kits still alive.
    std::erase_if(kits_, [](const auto& weak) { return weak.expired(); });
    kits_.push_back(kit);
    return kit;
}

std::vector<std::shared_ptr<HeadlessAdViewKit>> HeadlessAdServer::kits() const {
    std::vector<std::shared_ptr<HeadlessAdViewKit>> alive;
    for (const auto& weak : kits_) {
        if (auto kit = weak.lock())
            alive.push_back(std::move(kit));
    }
    return alive;
}

std::shared_ptr<HeadlessAdViewKit> HeadlessAdServer::lastKit() const {
    // Searched from the newest end.
    for (auto it = kits_.rbegin(); it != kits_.rend(); ++it) {
        if (auto kit = it->lock())
            return kit;
    }
    return nullptr;
}

int HeadlessAdServer::answerRequestsInFlight(const HeadlessAdAnswer& answer) {
    int count = 0;
    for (const auto& kit : kits()) {
        if (kit->answer(answer))
            ++count;
    }
    return count;
}

std::shared_ptr<HeadlessAdViewKit> HeadlessAdServer::interstitialOnScreen() const {
    for (const auto& kit : kits()) {
        if (kit->kind() == AdKind::Interstitial && kit->isShowingInterstitial())
            return kit;
    }
    return nullptr;
}

}  // namespace velmo::platform
