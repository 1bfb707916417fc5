#include "BackendRewrite.h"

#include <string_view>

namespace velmo::runner {

std::optional<std::string> BackendRewrite::rewrite(const std::string& url) const {
    std::string_view prefix = kShippedBackend;
    if (!url.starts_with(prefix))
        return std::nullopt;
    // The prefix must end at the authority: "http://127.0.0.1:87801/" is
    // another port, not the shipped backend.
    if (url.size() > prefix.size()) {
        char next = url[prefix.size()];
        if (next != '/' && next != '?' && next != '#')
            return std::nullopt;
    }
    return target_ + url.substr(prefix.size());
}

}  // namespace velmo::runner
