#pragma once

// The device identifier the ad server gets as "udid": lowercase hexadecimal
// MD5 of a random UUID made on first use and kept in the preferences, so it
// stays the same across starts. This platform has no advertising
// identifier of its own.

#include <string>

#include "platform/Preferences.h"

namespace velmo::platform::adkit {

inline constexpr const char* kDeviceIdPreferenceKey = "_AdKitDeviceUUID";

std::string adDeviceId(Preferences& preferences);

// Lowercase hexadecimal MD5 of the bytes.
std::string md5Hex(std::string_view bytes);

}  // namespace velmo::platform::adkit
