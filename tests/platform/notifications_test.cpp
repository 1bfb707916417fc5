// The notification centre: matching by name and sender, and observers that
// change the observer list while a notification is delivered.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/NotificationCenter.h"

namespace velmo {
namespace {

using platform::Notification;
using platform::NotificationCenter;
using platform::ObserverRegistration;
using platform::ObserverToken;

TEST(NotificationCenterTest, MatchesByNameAndSender) {
    int senderA = 0, senderB = 0;
    struct Case {
        const char* observedName;
        const void* observedObject;
        const char* postedName;
        const void* postedObject;
        bool delivered;
    };
    // A null observed object matches any sender, and an empty observed name matches any name; a
    // given sender must equal the posted one, so posting with nullptr misses an observer of
    // senderA.
    const Case cases[] = {
        {"kUpdated", nullptr, "kUpdated", nullptr, true},
        {"kUpdated", nullptr, "kUpdated", &senderA, true},  // no sender given: every sender
        {"kUpdated", nullptr, "kOther", nullptr, false},
        {"kUpdated", &senderA, "kUpdated", &senderA, true},
        {"kUpdated", &senderA, "kUpdated", &senderB, false},
        {"kUpdated", &senderA, "kUpdated", nullptr, false},
        {"", nullptr, "kAnything", &senderB, true},  // no name: every name
        {"", &senderB, "kAnything", &senderA, false},
    };
    for (const auto& c : cases) {
        // A fresh centre for each case keeps one case's observer from catching another case's
        // post.
        NotificationCenter center;
        bool delivered = false;
        center.addObserver(c.observedName, c.observedObject,
                           [&](const Notification&) { delivered = true; });
        center.post(c.postedName, c.postedObject);
        EXPECT_EQ(delivered, c.delivered)
            << "observing '" << c.observedName << "' posting '" << c.postedName << "'";
    }
}

TEST(NotificationCenterTest, DeliversNameSenderAndUserInfo) {
    NotificationCenter center;
    int sender = 0;
    Notification received;
    center.addObserver("kDone", nullptr, [&](const Notification& n) { received = n; });
    Dictionary info{{"requestId", 3}};
    // The userInfo Value passed to post arrives in the notification, readable by key.
    center.post("kDone", &sender, Value(info));
    EXPECT_EQ(received.name, "kDone");
    EXPECT_EQ(received.object, &sender);
    EXPECT_EQ(received.userInfo["requestId"].intValue(), 3);
}

TEST(NotificationCenterTest, ObserversMayChangeTheListDuringDelivery) {
    NotificationCenter center;
    std::vector<std::string> calls;
    ObserverToken first = 0, second = 0, third = 0;
    // During delivery, the first observer removes itself and the second, then adds a new observer.
    first = center.addObserver("n", nullptr, [&](const Notification&) {
        calls.push_back("first");
        center.removeObserver(first);   // itself
        center.removeObserver(second);  // one not yet called
        center.addObserver("n", nullptr, [&](const Notification&) { calls.push_back("late"); });
    });
    second =
        center.addObserver("n", nullptr, [&](const Notification&) { calls.push_back("second"); });
    third =
        center.addObserver("n", nullptr, [&](const Notification&) { calls.push_back("third"); });

    center.post("n");
    // The second is skipped even though it was registered when the post began, and the observer
    // added during delivery is not called in that same post.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));

    calls.clear();
    center.post("n");
    // On the next post, first and second are gone, so third runs and then late, in registration
    // order.
    EXPECT_EQ(calls, (std::vector<std::string>{"third", "late"}));
    (void)third;
}

TEST(NotificationCenterTest, ObserverMayPostFromItsCallback) {
    NotificationCenter center;
    std::vector<std::string> calls;
    center.addObserver("outer", nullptr, [&](const Notification&) {
        calls.push_back("outer");
        // Posting from inside a callback is allowed, and the inner notification reaches its
        // observer before the outer post returns.
        center.post("inner");
    });
    center.addObserver("inner", nullptr, [&](const Notification&) { calls.push_back("inner"); });
    center.post("outer");
    EXPECT_EQ(calls, (std::vector<std::string>{"outer", "inner"}));
}

TEST(NotificationCenterTest, RegistrationRemovesTheObserverWhenItGoes) {
    NotificationCenter center;
    int calls = 0;
    ObserverRegistration kept;
    {
        // Destroying an ObserverRegistration removes its observer; the moved-from one holds
        // nothing, so leaving this scope removes nothing and the next post still counts.
        ObserverRegistration scoped(
            center, center.addObserver("n", nullptr, [&](const Notification&) { ++calls; }));
        center.post("n");
        kept = std::move(scoped);  // moving keeps the observation
    }
    center.post("n");
    EXPECT_EQ(calls, 2);
    // reset() removes the observer now rather than at destruction.
    kept.reset();
    center.post("n");
    EXPECT_EQ(calls, 2);
}

// An observer object that goes right after its removal, while another thread
// keeps posting: a delivery under way must end before removeObserver returns,
// and none may start after it.
TEST(NotificationCenterTest, RemovalWaitsForADeliveryOnAnotherThreadAndEndsThemAll) {
    struct Watched {
        std::atomic<int> calls{0};
        std::atomic<bool> removed{false};
    };
    NotificationCenter center;
    std::atomic<int> callsAfterRemoval{0};
    std::atomic<bool> stop{false};
    std::thread poster([&] {
        while (!stop)
            center.post("tick");
    });
    for (int round = 0; round < 100; ++round) {
        auto watched = std::make_unique<Watched>();
        Watched* target = watched.get();
        // The callback reaches the object only through target, so once watched is reset a late
        // call would read freed memory; the removed flag counts any call that lands after the
        // removal.
        ObserverToken token = center.addObserver("tick", nullptr, [&, target](const Notification&) {
            ++target->calls;
            // Long enough that the removal below lands inside a delivery.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            if (target->removed)
                ++callsAfterRemoval;
        });
        // Waiting for a first call means the poster thread is delivering to this observer, so the
        // removal tends to fall inside a callback's 200 µs sleep.
        while (target->calls == 0)
            std::this_thread::yield();
        center.removeObserver(token);
        target->removed = true;
        // The 300 µs pause gives any delivery that started before the removal time to finish
        // before the object is freed.
        std::this_thread::sleep_for(std::chrono::microseconds(300));
        watched.reset();  // what the observer reached is gone now
    }
    stop = true;
    poster.join();
    // Zero means that no callback ran once removeObserver had returned, across all 100 rounds.
    EXPECT_EQ(callsAfterRemoval, 0);
}

}  // namespace
}  // namespace velmo
