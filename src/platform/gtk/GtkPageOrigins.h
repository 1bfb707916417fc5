#pragma once

// Pages' requests for one origin sent to another: the web engine loads the
// desktop's page extension (webext/PageRequestRewrite.cpp) into its page
// processes and hands it the two origins. Must be called before the first
// web view is made.

#include <string>

namespace velmo::platform {

// False (logged) when the extension is not found beside the reader: pages
// then ask for what they name.
bool routePageOrigins(const std::string& from, const std::string& to);

}  // namespace velmo::platform
