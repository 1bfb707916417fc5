#include "weather/WeatherChannelManager.h"

#include "platform/Platform.h"

namespace velmo {

bool WeatherChannelManager::locationAllowed() {
    auto& location = platform::current().location();
    return location.servicesEnabled() &&
           location.authorizationStatus() == platform::LocationAuthorizationStatus::Authorized;
}

}  // namespace velmo
