#include "Classes/Database/ApplicationServices.h"

#include <mutex>

#include "platform/AppContext.h"
#include "platform/Platform.h"

namespace velmo {

namespace {

struct Installed {
    std::mutex lock;
    std::shared_ptr<ApplicationServices> application;
};

// Held for the length of a call: background threads ask for the
// application, and the context may let go of it meanwhile.
std::shared_ptr<Installed> installed() {
    return platform::AppContext::current().shared<Installed>();
}

}  // namespace

std::shared_ptr<ApplicationServices> ApplicationServices::shared() {
    auto current = installed();
    std::lock_guard guard(current->lock);
    return current->application;
}

bool ApplicationServices::internetIsReachable() {
    if (auto application = shared())
        return application->internetConnectionStatus() != 0;
    return platform::current().network().isReachable("");
}

void ApplicationServices::install(std::shared_ptr<ApplicationServices> application) {
    std::shared_ptr<ApplicationServices> previous;
    {
        auto current = installed();
        std::lock_guard guard(current->lock);
        previous = std::exchange(current->application, std::move(application));
    }
    // `previous` is released here, outside the lock.
}

}  // namespace velmo
