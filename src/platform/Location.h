#pragma once

// Whether the application may use the device's location: the system-wide
// switch for location services and the user's answer for this application,
// with the platform's numbers for the answer. Backends set both; the core
// only reads them.

#include <atomic>

namespace velmo::platform {

enum class LocationAuthorizationStatus : int {
    NotDetermined = 0,  // the user has not been asked yet
    Restricted = 1,
    Denied = 2,
    Authorized = 3,
};

class LocationServices {
  public:
    bool servicesEnabled() const { return servicesEnabled_.load(); }
    void setServicesEnabled(bool enabled) { servicesEnabled_ = enabled; }
    LocationAuthorizationStatus authorizationStatus() const { return status_.load(); }
    void setAuthorizationStatus(LocationAuthorizationStatus status) { status_ = status; }

  private:
    std::atomic<bool> servicesEnabled_{true};
    std::atomic<LocationAuthorizationStatus> status_{LocationAuthorizationStatus::NotDetermined};
};

}  // namespace velmo::platform
