/*
 * Sends one weather lookup at a time. A get...For call records the lookup kind;
 * callWeatherChannelAPI then cancels any pending connection, fills the configured template with
 * the coordinate and starts an HTTP request. The head and completion callbacks act only while
 * their task is still connection_, so a replaced request is ignored. finished() turns a completed
 * answer into parsed JSON for the delegate or into failed(); a missing template also fails, but on
 * a later main-loop turn guarded by alive_. The station identifier belongs to the process and is
 * kept in the application context, not in any manager.
 */
#include "weather/WeatherChannelManager.h"

#include <charconv>

#include "platform/AppContext.h"
#include "platform/AsciiText.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/MainThread.h"
#include "platform/Platform.h"
#include "qxkernel/Utility/QXConfigManager.h"

namespace velmo {

namespace {

// The process-wide station identifier, kept in the application context
// (main loop only, like the manager).
struct WeatherStationSlot {
    std::string identifier;
};

}  // namespace

WeatherChannelManager::~WeatherChannelManager() {
    // The callbacks capture a raw this, so they are cancelled before the manager goes away.
    if (connection_)
        connection_->cancel();
}

bool WeatherChannelManager::locationAllowed() {
    auto& location = platform::current().location();
    return location.servicesEnabled() &&
           location.authorizationStatus() == platform::LocationAuthorizationStatus::Authorized;
}

std::string WeatherChannelManager::wcStationIdentifier() {
    VELMO_ASSERT_MAIN_THREAD();
    return platform::AppContext::current().get<WeatherStationSlot>().identifier;
}

void WeatherChannelManager::setWcStationIdentifier(std::string identifier) {
    VELMO_ASSERT_MAIN_THREAD();
    platform::AppContext::current().get<WeatherStationSlot>().identifier = std::move(identifier);
}

std::string WeatherChannelManager::coordinateText(double degrees) {
    char buffer[32];
    // With no format given, to_chars writes the shortest text that reads back exactly, so 40.7128
    // gives "40.7128". result.ptr marks the end of what was written.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, degrees);
    return std::string(buffer, result.ptr);
}

std::optional<std::string> WeatherChannelManager::requestURL(
    const std::string& lookupKey, const platform::LocationCoordinate& coordinate) {
    // The pointer is null when the key is absent from the section or its value is not text.
    const std::string* pattern =
        QXConfigManager::configForKey(kWeatherApiSection)[lookupKey].string();
    if (!pattern || pattern->empty())
        return std::nullopt;
    // The latitude goes in first, then the longitude. For example "lat=%%LAT%%&lon=%%LONG%%" with
    // 51.5 and -0.12 becomes "lat=51.5&lon=-0.12".
    return replaceAll(replaceAll(*pattern, "%%LAT%%", coordinateText(coordinate.latitude)),
                      "%%LONG%%", coordinateText(coordinate.longitude));
}

void WeatherChannelManager::getLocationInfoFor(const platform::LocationCoordinate& coordinate) {
    // The kind is recorded before the call, because requestURL and the delegate (through
    // currentLookupKey()) read it.
    currentLookupKey_ = kWeatherLookupLocation;
    callWeatherChannelAPI(coordinate);
}

void WeatherChannelManager::getCurrentConditionsFor(
    const platform::LocationCoordinate& coordinate) {
    currentLookupKey_ = kWeatherLookupCurrentConditions;
    callWeatherChannelAPI(coordinate);
}

void WeatherChannelManager::getForecastFor(const platform::LocationCoordinate& coordinate) {
    currentLookupKey_ = kWeatherLookupForecast;
    callWeatherChannelAPI(coordinate);
}

void WeatherChannelManager::callWeatherChannelAPI(const platform::LocationCoordinate& coordinate) {
    VELMO_ASSERT_MAIN_THREAD();
    // The old task is dropped first, so any of its callbacks already queued fail the connection_
    // check below.
    if (connection_) {
        connection_->cancel();
        connection_.reset();
    }
    auto url = requestURL(currentLookupKey_, coordinate);
    if (!url) {
        platform::log("WeatherChannelManager: no address for " + currentLookupKey_);
        // Told on a later turn, as an answer would be.
        platform::mainLoop().post([this, alive = std::weak_ptr<int>(alive_)] {
            if (!alive.expired())
                failed();
        });
        return;
    }
    platform::HttpRequest request;
    request.url = *url;
    request.timeoutSeconds = kWeatherRequestTimeout;

    // Callbacks of a connection that is no longer the current one are
    // dropped: cancel() stops them, and the check covers one already queued.
    auto task = std::make_shared<std::shared_ptr<platform::HttpTask>>();
    platform::HttpCallbacks callbacks;
    callbacks.onResponse = [this, task](const platform::HttpResponse& head) {
        // Only a non-200 head acts here. The connection is dropped before failed(), so the
        // delegate sees isPending() as false and may start another lookup.
        if (!*task || connection_ != *task || head.status == 200)
            return;
        connection_->cancel();
        connection_.reset();
        failed();
    };
    callbacks.onComplete = [this, task](const platform::HttpResult& result) {
        if (!*task || connection_ != *task)
            return;
        // The reset comes before finished(), so a lookup that the delegate starts from its
        // callback does not cancel this completed task.
        connection_.reset();
        finished(result);
    };
    connection_ = platform::current().http().start(std::move(request), std::move(callbacks));
    *task = connection_;
}

void WeatherChannelManager::finished(const platform::HttpResult& result) {
    if (!result.ok() || result.response->status != 200) {
        failed();
        return;
    }
    auto parsed = json::parse(result.response->body);
    // The answer fails when it cannot be parsed, when it is null or a scalar, or when it is an
    // empty object or array; for example "[]" parses but has size 0.
    if (!parsed || parsed->isNull() || parsed->size() == 0 ||
        !(parsed->isDictionary() || parsed->isArray())) {
        failed();
        return;
    }
    // Only an object whose "class" is "error" fails here; any other non-empty object or array is
    // delivered.
    if (parsed->isDictionary() && (*parsed)["class"].stringOr("") == "error") {
        failed();
        return;
    }
    // The delegate is held weakly, so a delegate that is gone hears nothing.
    if (auto target = delegate.lock())
        target->weatherChannelDidGetResult(*parsed);
}

void WeatherChannelManager::failed() {
    if (auto target = delegate.lock())
        target->weatherChannelFailedToGetResult();
}

}  // namespace velmo
