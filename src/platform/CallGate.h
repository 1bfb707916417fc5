#pragma once

// Lets a callee be retired while other threads may be calling it. Each call
// passes the gate (a Pass that answers false once the gate is closed);
// close() shuts the gate and returns only when the calls in flight on other
// threads have left, so nothing runs the callee after close() returns.
//
// A call in flight on the closing thread itself (a callee retiring itself,
// or retired by another callee of the same delivery) is not waited for: it
// is further up that thread's stack and would never leave. A callee must not
// wait for a thread that may be closing its own gate, or both wait for ever.

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace velmo::platform {

class CallGate {
  public:
    // One call through the gate; it leaves when the pass goes.
    class Pass {
      public:
        explicit Pass(CallGate& gate) : gate_(gate.enter() ? &gate : nullptr) {}
        ~Pass() {
            if (gate_)
                gate_->leave();
        }
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;
        // Whether the call may go ahead (the gate was open).
        explicit operator bool() const { return gate_ != nullptr; }

      private:
        CallGate* gate_;
    };

    CallGate() = default;
    CallGate(const CallGate&) = delete;
    CallGate& operator=(const CallGate&) = delete;

    void close();

  private:
    bool enter();
    void leave();

    std::mutex mutex_;
    std::condition_variable left_;
    bool closed_ = false;
    // The thread of every call in flight (a thread may be in more than once).
    std::vector<std::thread::id> inFlight_;
};

}  // namespace velmo::platform
