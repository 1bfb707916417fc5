#include "platform/AppContext.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace velmo::platform {

namespace {

std::atomic<AppContext*> installed{nullptr};

// The context of a process without an installed platform (tools, tests of a
// part alone). Never destroyed at exit: objects of other layers may still be
// reached from static destructors.
std::mutex defaultLock;
AppContext* processDefault = nullptr;

AppContext& defaultContext() {
    std::lock_guard guard(defaultLock);
    if (!processDefault)
        processDefault = new AppContext();
    return *processDefault;
}

}  // namespace

AppContext::AppContext() = default;

AppContext::~AppContext() {
    clear();
    AppContext* self = this;
    installed.compare_exchange_strong(self, nullptr);
}

std::shared_ptr<void> AppContext::find(std::type_index type, void* maker, Thunk thunk) {
    {
        std::shared_lock reading(lock_);
        auto found = entries_.find(type);
        if (found != entries_.end() && found->second.object)
            return found->second.object;
    }
    const auto self = std::this_thread::get_id();
    {
        std::unique_lock writing(lock_);
        for (;;) {
            Entry& entry = entries_[type];
            if (entry.object)
                return entry.object;
            if (entry.maker == std::thread::id()) {
                entry.maker = self;
                break;
            }
            if (entry.maker == self) {
                std::fputs("velmo: a context object asked for itself while being made\n", stderr);
                std::abort();
            }
            made_.wait(writing);
        }
    }
    // Made outside the lock, so that making it may use other objects.
    std::shared_ptr<void> object;
    try {
        object = thunk(maker);
    } catch (...) {
        std::unique_lock writing(lock_);
        entries_.erase(type);
        made_.notify_all();
        throw;
    }
    std::unique_lock writing(lock_);
    Entry& entry = entries_[type];
    entry.maker = std::thread::id();
    entry.object = object;
    if (object)
        order_.push_back(type);
    else
        entries_.erase(type);
    made_.notify_all();
    return object;
}

bool AppContext::contains(std::type_index type) {
    std::shared_lock reading(lock_);
    auto found = entries_.find(type);
    return found != entries_.end() && found->second.object;
}

void AppContext::clear() {
    for (;;) {
        std::shared_ptr<void> leaving;
        {
            std::unique_lock writing(lock_);
            if (order_.empty())
                return;
            auto found = entries_.find(order_.back());
            order_.pop_back();
            if (found != entries_.end() && found->second.object) {
                leaving = std::move(found->second.object);
                entries_.erase(found);
            }
        }
        // Destroyed outside the lock: a destructor may use the context.
    }
}

AppContext& AppContext::current() {
    if (AppContext* context = installed.load(std::memory_order_acquire))
        return *context;
    return defaultContext();
}

void AppContext::install(AppContext* context) {
    installed.store(context, std::memory_order_release);
}

void AppContext::renewDefault() {
    AppContext* old = nullptr;
    {
        std::lock_guard guard(defaultLock);
        old = processDefault;
    }
    if (!old)
        return;
    // Cleared while still the default, so what its objects reach for as they
    // go is theirs and not the next context's.
    old->clear();
    {
        std::lock_guard guard(defaultLock);
        processDefault = nullptr;
    }
    delete old;
}

}  // namespace velmo::platform
