#pragma once

#include <memory>

#include "platform/headless/HeadlessPlatform.h"

namespace velmo::runner {

// The web view of the screen the reader sees (or of its first child screen
// that has one); none when it shows no web view.
std::shared_ptr<platform::HeadlessWebView> frontWebView(platform::HeadlessPlatform& platform);

}  // namespace velmo::runner
