#pragma once

// The headless ad-view kit and the stand-in ad server it asks. No request
// leaves the process: each one is recorded and answered as the server's
// standing answer says (failed at once unless a test or the runner says
// otherwise), on the virtual clock. The request's own time-out still runs,
// so an answer that comes later than the time-out ends as failed (code 0).
//
//   auto& ads = platform().adServer();
//   ads.setAnswer(HeadlessAdAnswer::received(1.5));   // every later request
//   ads.answerRequestsInFlight(HeadlessAdAnswer::failed(404));
//   ads.lastKit()->requests().back().parameters["section"];

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/AdKit.h"
#include "platform/RunLoop.h"

namespace velmo::platform {

struct HeadlessAdAnswer {
    enum class Kind { Received, Failed, None };
    Kind kind = Kind::Failed;
    // Seconds after the request (or after the call that answers a request
    // in flight).
    double after = 0;
    int code = 0;
    std::string message = "No ad server in a headless run.";

    static HeadlessAdAnswer received(double after = 0) { return {Kind::Received, after, 0, ""}; }
    static HeadlessAdAnswer failed(int code = 0, double after = 0,
                                   std::string message = "The ad server has no ad.") {
        return {Kind::Failed, after, code, std::move(message)};
    }
    // No answer: the request waits for its time-out.
    static HeadlessAdAnswer none() { return {Kind::None, 0, 0, ""}; }
};

class HeadlessAdServer;

class HeadlessAdViewKit : public AdViewKit {
  public:
    HeadlessAdViewKit(AdKind kind, std::weak_ptr<HeadlessAdServer> server);

    void request(AdRequest request) override;
    void cancel() override;
    bool isRequesting() const override { return inFlight_; }
    std::optional<double> lastRenderTime() const override { return lastRender_; }
    bool isExpandedOrResized() const override { return expanded_; }

    // ---- For tests and the runner ----
    // Every request made, oldest first.
    const std::vector<AdRequest>& requests() const { return requests_; }
    // Answers the request in flight (replacing an answer not yet given);
    // false when none is in flight.
    bool answer(const HeadlessAdAnswer& answer);
    // A rich-media ad that has expanded past its slot.
    void setExpandedOrResized(bool expanded) { expanded_ = expanded; }

  private:
    void finish(const HeadlessAdAnswer& answer);

    std::weak_ptr<HeadlessAdServer> server_;
    std::vector<AdRequest> requests_;
    bool inFlight_ = false;
    std::optional<double> lastRender_;
    bool expanded_ = false;
    ScopedTimer answer_;
    ScopedTimer timeout_;
};

class HeadlessAdServer : public std::enable_shared_from_this<HeadlessAdServer> {
  public:
    // What every later request gets; failed at once to begin with.
    void setAnswer(HeadlessAdAnswer answer) { answer_ = std::move(answer); }
    const HeadlessAdAnswer& answer() const { return answer_; }

    std::shared_ptr<HeadlessAdViewKit> makeKit(AdKind kind);
    // The kits still alive, oldest first, and the newest of them.
    std::vector<std::shared_ptr<HeadlessAdViewKit>> kits() const;
    std::shared_ptr<HeadlessAdViewKit> lastKit() const;
    // Answers every request now in flight; answers how many there were.
    int answerRequestsInFlight(const HeadlessAdAnswer& answer);
    // The interstitial on screen, if any.
    std::shared_ptr<HeadlessAdViewKit> interstitialOnScreen() const;
    // Every request of every kit, oldest first (also of kits now gone).
    const std::vector<AdRequest>& requestLog() const { return log_; }

  private:
    friend class HeadlessAdViewKit;

    HeadlessAdAnswer answer_;
    std::vector<AdRequest> log_;
    std::vector<std::weak_ptr<HeadlessAdViewKit>> kits_;
};

}  // namespace velmo::platform
