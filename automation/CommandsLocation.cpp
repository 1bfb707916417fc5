// The device's position and the reader's answer about location use, as a
// script sets them: the backend's location services are the same on every
// runner, so the desktop's fixed position can be moved too.

#include <cmath>

#include "CommandTable.h"
#include "Runner.h"
#include "platform/Platform.h"

namespace velmo::runner {

namespace {

using platform::LocationAuthorizationStatus;

std::optional<LocationAuthorizationStatus> locationPermissionNamed(const std::string& name) {
    if (name == "allow")
        return LocationAuthorizationStatus::Authorized;
    if (name == "deny")
        return LocationAuthorizationStatus::Denied;
    if (name == "restrict")
        return LocationAuthorizationStatus::Restricted;
    if (name == "ask")
        return LocationAuthorizationStatus::NotDetermined;
    return std::nullopt;
}

const char* locationPermissionName(LocationAuthorizationStatus status) {
    switch (status) {
        case LocationAuthorizationStatus::Authorized:
            return "allow";
        case LocationAuthorizationStatus::Denied:
            return "deny";
        case LocationAuthorizationStatus::Restricted:
            return "restrict";
        case LocationAuthorizationStatus::NotDetermined:
            break;
    }
    return "ask";
}

Dictionary locationReport(platform::LocationServices& location) {
    Dictionary out{{"services", location.servicesEnabled()},
                   {"permission", locationPermissionName(location.authorizationStatus())},
                   {"prompt", location.isPromptShown()},
                   {"promptPurpose", location.lastPromptPurpose()},
                   {"updating", static_cast<std::int64_t>(location.updatingManagers())}};
    const auto& position = location.currentLocation();
    if (position.valid) {
        out.set("latitude", position.latitude);
        out.set("longitude", position.longitude);
    }
    return out;
}

// {"cmd":"location"} reports; with "services" (true/false) switches location
// services; "permission" ("allow", "deny", "restrict", "ask") sets the
// user's answer outright, "answer" (the same words but "ask") answers the
// prompt that is up, or the next one when none is; "latitude" and
// "longitude" move the device; "fail" (a code: 1 denied, 0 unknown) fails
// the updates under way.
CommandResult locationCommand(Runner& runner, const Dictionary& request) {
    auto& services = runner.platform().location();
    const Value& enabled = request.get("services");
    const Value& permission = request.get("permission");
    const Value& answer = request.get("answer");
    const Value& latitude = request.get("latitude");
    const Value& longitude = request.get("longitude");
    const Value& fail = request.get("fail");
    if (!enabled.isNull() && !enabled.isBool())
        return CommandResult::fail("\"services\" must be true or false");
    std::optional<LocationAuthorizationStatus> set, answered;
    if (!permission.isNull()) {
        set = permission.string() ? locationPermissionNamed(*permission.string()) : std::nullopt;
        if (!set)
            return CommandResult::fail("\"permission\" must be allow, deny, restrict or ask");
    }
    if (!answer.isNull()) {
        answered = answer.string() ? locationPermissionNamed(*answer.string()) : std::nullopt;
        if (!answered || answered == LocationAuthorizationStatus::NotDetermined)
            return CommandResult::fail("\"answer\" must be allow, deny or restrict");
    }
    std::optional<platform::LocationCoordinate> moved;
    if (!latitude.isNull() || !longitude.isNull()) {
        double lat = latitude.doubleValue(), lon = longitude.doubleValue();
        if (!latitude.isNumber() || !longitude.isNumber() || !std::isfinite(lat) ||
            !std::isfinite(lon) || std::abs(lat) > 90 || std::abs(lon) > 180)
            return CommandResult::fail(
                "\"latitude\" (-90..90) and \"longitude\" (-180..180) go together, in degrees");
        moved = platform::LocationCoordinate::at(lat, lon);
    }
    if (!fail.isNull() && !fail.isInteger())
        return CommandResult::fail("\"fail\" must be an error code (1 denied, 0 unknown)");

    if (enabled.isBool())
        services.setServicesEnabled(enabled.boolValue());
    if (set)
        services.setAuthorizationStatus(*set);
    if (moved)
        services.setCurrentLocation(*moved);
    if (answered) {
        if (services.isPromptShown())
            services.answerPermissionPrompt(*answered);
        else
            services.setPermissionAnswer(answered);
    }
    if (fail.isInteger())
        services.failUpdates(static_cast<int>(fail.intValue()));
    runner.runUntilIdle();
    return CommandResult::done(locationReport(services));
}

}  // namespace

void addLocationCommands(CommandTable& table) {
    table.add("location", locationCommand);
}

}  // namespace velmo::runner
