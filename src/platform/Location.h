#pragma once

// Where the device is and whether the application may know it: the
// system-wide switch for location services, the user's answer for this
// application (with the platform's numbers for it), and the position the
// backend has. Screens ask through a LocationManager of their own; what they
// hear arrives on the main loop, never inside the call that asked.
//
// Backends feed it: the desktop a fixed position from its settings (allowed
// from the start), the headless backend a scripted one (tests and the runner
// set the position, answer the permission prompt or make updates fail).
//
// The switch and the answer may be read from any thread; everything else is
// main loop only.

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmo::platform {

enum class LocationAuthorizationStatus : int {
    NotDetermined = 0,  // the user has not been asked yet
    Restricted = 1,
    Denied = 2,
    Authorized = 3,
};

// A latitude/longitude pair; a default one is invalid (not known yet).
struct LocationCoordinate {
    double latitude = 0;
    double longitude = 0;
    bool valid = false;

    static LocationCoordinate at(double latitude, double longitude) {
        return {latitude, longitude, true};
    }
    bool operator==(const LocationCoordinate&) const = default;
};

// The error domain of location failures and its codes.
inline constexpr const char* kLocationErrorDomain = "LocationErrorDomain";
struct LocationError {
    enum Code : int {
        LocationUnknown = 0,  // no position for now; updates may still come
        Denied = 1,           // the user (or the switch) does not allow location use
    };
    std::string domain = kLocationErrorDomain;
    int code = LocationUnknown;
};

class LocationManagerDelegate {
  public:
    virtual ~LocationManagerDelegate() = default;
    virtual void locationManagerDidUpdateLocation(const LocationCoordinate& coordinate) = 0;
    virtual void locationManagerDidFail(const LocationError& error) = 0;
    // The user answered the permission prompt.
    virtual void locationManagerDidChangeAuthorization(LocationAuthorizationStatus /*status*/) {}
};

class LocationServices;

// One screen's subscription to position updates. Starting while the user
// has not been asked puts up the platform's permission prompt, with the
// purpose text.
class LocationManager : public std::enable_shared_from_this<LocationManager> {
  public:
    std::weak_ptr<LocationManagerDelegate> delegate;
    // Metres the device moves before the next update; accuracy wanted, in metres.
    double distanceFilter = 0;
    double desiredAccuracy = 0;
    // Shown by the platform when it asks for permission.
    std::string purpose;

    void startUpdatingLocation();
    void stopUpdatingLocation();
    bool isUpdating() const { return updating_; }

  private:
    friend class LocationServices;
    bool updating_ = false;
};

class LocationServices {
  public:
    bool servicesEnabled() const { return servicesEnabled_.load(); }
    void setServicesEnabled(bool enabled) { servicesEnabled_ = enabled; }
    LocationAuthorizationStatus authorizationStatus() const { return status_.load(); }
    void setAuthorizationStatus(LocationAuthorizationStatus status) { status_ = status; }

    // ---- What the backend (or a test, or the runner) sets ----
    // The device's position; a valid one goes to every updating manager while
    // location use is allowed.
    void setCurrentLocation(LocationCoordinate coordinate);
    const LocationCoordinate& currentLocation() const { return location_; }
    // The answer the next permission prompt gets at once; none leaves the
    // prompt up until answerPermissionPrompt().
    void setPermissionAnswer(std::optional<LocationAuthorizationStatus> answer) {
        permissionAnswer_ = answer;
    }
    // The user answers the prompt that is up (or would answer one now).
    void answerPermissionPrompt(LocationAuthorizationStatus answer);
    // Every updating manager hears of a failure with this code.
    void failUpdates(int code);

    // ---- What is on screen ----
    bool isPromptShown() const { return promptShown_; }
    // The purpose text of the last prompt (empty: never asked).
    const std::string& lastPromptPurpose() const { return lastPromptPurpose_; }
    std::size_t updatingManagers() const;

  private:
    friend class LocationManager;
    void started(const std::shared_ptr<LocationManager>& manager);
    void stopped(const LocationManager* manager);
    void deliverLocation(const std::shared_ptr<LocationManager>& manager);
    void deliverError(const std::shared_ptr<LocationManager>& manager, int code);
    std::vector<std::shared_ptr<LocationManager>> updating() const;

    std::atomic<bool> servicesEnabled_{true};
    std::atomic<LocationAuthorizationStatus> status_{LocationAuthorizationStatus::NotDetermined};
    LocationCoordinate location_;
    std::optional<LocationAuthorizationStatus> permissionAnswer_;
    bool promptShown_ = false;
    std::string lastPromptPurpose_;
    std::vector<std::weak_ptr<LocationManager>> managers_;
};

}  // namespace velmo::platform
