/*
 * Replaces the shipped backend's origin in a URL with the configured target.
 */
#include "BackendRewrite.h"

#include "platform/OriginRewrite.h"

namespace velmo::runner {

std::optional<std::string> BackendRewrite::rewrite(const std::string& url) const {
    return platform::rewriteOrigin(url, kShippedBackend, target_);
}

}  // namespace velmo::runner
