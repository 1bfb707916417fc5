/*
 * Connects each LocationManager to the LocationServices of the current platform. LocationServices
 * keeps weak references to the managers and sends them positions, errors and permission answers.
 * Starting registers a manager and answers at once from the switch and the authorization. While
 * authorization is undetermined, starting marks the prompt as shown and, if a scripted answer is
 * set, posts its answering to the main loop. Every delivery is posted, and when it runs it checks
 * again that the manager still lives, is still updating and has a delegate.
 */
#include "platform/Location.h"

#include <algorithm>

#include "platform/MainThread.h"
#include "platform/Platform.h"

namespace velmo::platform {

void LocationManager::startUpdatingLocation() {
    VELMO_ASSERT_MAIN_THREAD();
    // A second start does nothing, so a manager is registered only once per start.
    if (updating_)
        return;
    updating_ = true;
    // shared_from_this requires the manager to be owned by a shared_ptr.
    Platform::current().location().started(shared_from_this());
}

void LocationManager::stopUpdatingLocation() {
    VELMO_ASSERT_MAIN_THREAD();
    if (!updating_)
        return;
    updating_ = false;
    Platform::current().location().stopped(this);
}

std::vector<std::shared_ptr<LocationManager>> LocationServices::updating() const {
    std::vector<std::shared_ptr<LocationManager>> out;
    for (const auto& weak : managers_) {
        if (auto manager = weak.lock(); manager && manager->updating_)
            out.push_back(std::move(manager));
    }
    return out;
}

std::size_t LocationServices::updatingManagers() const {
    return updating().size();
}

void LocationServices::started(const std::shared_ptr<LocationManager>& manager) {
    // Expired entries are pruned on each start, so the list does not grow with managers that are
    // gone.
    std::erase_if(managers_, [](const auto& weak) { return weak.expired(); });
    managers_.push_back(manager);
    // With the switch off the manager hears Denied, whatever the user answered.
    if (!servicesEnabled()) {
        deliverError(manager, LocationError::Denied);
        return;
    }
    switch (authorizationStatus()) {
        case LocationAuthorizationStatus::Authorized:
            deliverLocation(manager);
            return;
        case LocationAuthorizationStatus::Denied:
        case LocationAuthorizationStatus::Restricted:
            deliverError(manager, LocationError::Denied);
            return;
        case LocationAuthorizationStatus::NotDetermined:
            break;
    }
    // The platform asks the user once; the answer comes later.
    if (!promptShown_) {
        // Only the first start while the prompt is up records its purpose; later starts wait on
        // the same prompt.
        promptShown_ = true;
        lastPromptPurpose_ = manager->purpose;
    }
    if (permissionAnswer_) {
        LocationAuthorizationStatus answer = *permissionAnswer_;
        mainLoop().post([this, answer] {
            // If the prompt was answered meanwhile, promptShown_ is false and this answer is
            // dropped. Of several posted answers, only the first takes effect.
            if (promptShown_)
                answerPermissionPrompt(answer);
        });
    }
}

void LocationServices::stopped(const LocationManager* manager) {
    // Removes this manager and any expired entries in one pass.
    std::erase_if(managers_, [manager](const auto& weak) {
        auto locked = weak.lock();
        return !locked || locked.get() == manager;
    });
}

void LocationServices::answerPermissionPrompt(LocationAuthorizationStatus answer) {
    promptShown_ = false;
    setAuthorizationStatus(answer);
    for (const auto& manager : updating()) {
        std::weak_ptr<LocationManager> weak = manager;
        mainLoop().post([weak, answer] {
            auto locked = weak.lock();
            auto delegate = locked ? locked->delegate.lock() : nullptr;
            if (delegate)
                delegate->locationManagerDidChangeAuthorization(answer);
        });
        // The authorization change is posted before the location or error. Authorized with the
        // switch off sends nothing more, and any other answer sends Denied.
        if (answer == LocationAuthorizationStatus::Authorized && servicesEnabled())
            deliverLocation(manager);
        else if (answer != LocationAuthorizationStatus::Authorized)
            deliverError(manager, LocationError::Denied);
    }
}

void LocationServices::setCurrentLocation(LocationCoordinate coordinate) {
    location_ = coordinate;
    if (!servicesEnabled() || authorizationStatus() != LocationAuthorizationStatus::Authorized)
        return;
    for (const auto& manager : updating())
        deliverLocation(manager);
}

void LocationServices::failUpdates(int code) {
    for (const auto& manager : updating())
        deliverError(manager, code);
}

// Both deliveries go to a manager that is still updating when the turn
// comes: one stopped in between hears nothing more.
void LocationServices::deliverLocation(const std::shared_ptr<LocationManager>& manager) {
    // Without a known position nothing is sent. The coordinate is copied now, so a later
    // setCurrentLocation does not change this delivery.
    if (!location_.valid)
        return;
    std::weak_ptr<LocationManager> weak = manager;
    LocationCoordinate coordinate = location_;
    mainLoop().post([weak, coordinate] {
        auto locked = weak.lock();
        auto delegate = locked && locked->isUpdating() ? locked->delegate.lock() : nullptr;
        if (delegate)
            delegate->locationManagerDidUpdateLocation(coordinate);
    });
}

void LocationServices::deliverError(const std::shared_ptr<LocationManager>& manager, int code) {
    std::weak_ptr<LocationManager> weak = manager;
    mainLoop().post([weak, code] {
        auto locked = weak.lock();
        auto delegate = locked && locked->isUpdating() ? locked->delegate.lock() : nullptr;
        if (delegate)
            delegate->locationManagerDidFail(LocationError{kLocationErrorDomain, code});
    });
}

}  // namespace velmo::platform
