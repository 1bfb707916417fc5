#pragma once

// The weather service's manager. For now it answers whether the
// application may use the device's location for the forecast.

namespace velmo {

class WeatherChannelManager {
  public:
    // Location services are on and the user allowed this application to use
    // them.
    static bool locationAllowed();
};

}  // namespace velmo
