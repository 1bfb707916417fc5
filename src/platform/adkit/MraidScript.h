#pragma once

// The MRAID 2 container's page side: the script that defines
// window.mraid in every rich-media page. Calls to the native side are
// "mraid://<command>?<name>=<value>&..." addresses loaded in a hidden
// frame (one per call, so quick calls are not lost); the native side
// answers by calling mraid._setState, mraid._setProperties, mraid._ready
// and mraid._error.

#include <string_view>

namespace velmo::platform::adkit {

std::string_view mraidContainerScript();

}  // namespace velmo::platform::adkit
