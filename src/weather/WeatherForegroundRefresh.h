#pragma once

// What a weather list on the main screen offers the application when it
// returns to the foreground: it restarts its location updates and has its
// forecast refreshed for the list's location. The application asks only
// while location use is allowed (WeatherChannelManager::locationAllowed).

namespace velmo {

class WeatherForegroundRefresh {
  public:
    virtual ~WeatherForegroundRefresh() = default;
    virtual void restartLocationUpdates() = 0;
    virtual void refreshWeatherForCurrentLocation() = 0;
};

}  // namespace velmo
