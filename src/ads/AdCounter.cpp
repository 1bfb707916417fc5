/*
 * Keeps one count per zone and section in a nested map guarded by a single mutex. Each public
 * method takes the lock and then reaches its count through countLocked, so a count is read or
 * changed only while the lock is held.
 */
#include "ads/AdCounter.h"

#include "platform/AppContext.h"

namespace velmo {

AdCounter& AdCounter::instance() {
    return platform::AppContext::current().get<AdCounter>(
        [] { return std::unique_ptr<AdCounter>(new AdCounter()); });
}

// Call only with lock_ held. operator[] inserts a 0 for an unseen zone or section, which is why
// even a read creates the entry.
int& AdCounter::countLocked(const std::string& zone, const std::string& section) {
    return counts_[zone][section];
}

int AdCounter::adCountForZone(const std::string& zone, const std::string& section) {
    std::lock_guard guard(lock_);
    return countLocked(zone, section);
}

int AdCounter::incrementAdCountForZone(const std::string& zone, const std::string& section) {
    std::lock_guard guard(lock_);
    return ++countLocked(zone, section);
}

int AdCounter::decrementAdCountForZone(const std::string& zone, const std::string& section) {
    std::lock_guard guard(lock_);
    int& count = countLocked(zone, section);
    // The count stops at 0: decrementing a count of 0 leaves it at 0 and answers 0.
    if (count > 0)
        --count;
    return count;
}

int AdCounter::resetAdCountForZone(const std::string& zone, const std::string& section) {
    std::lock_guard guard(lock_);
    int& count = countLocked(zone, section);
    int old = count;
    count = 0;
    return old;
}

// Erasing the zone drops all of its sections at once; a later read recreates any of them at 0.
void AdCounter::resetAdCountForZone(const std::string& zone) {
    std::lock_guard guard(lock_);
    counts_.erase(zone);
}

void AdCounter::reset() {
    std::lock_guard guard(lock_);
    counts_.clear();
}

}  // namespace velmo
