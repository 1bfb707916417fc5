#pragma once

// Moving addresses from one origin to another: "http://127.0.0.1:8780/x"
// under from = "http://127.0.0.1:8780" becomes to + "/x". The origin must end
// where the address's authority ends ("http://127.0.0.1:87801/" is another
// port). Header-only: the desktop's web page extension, which runs inside
// the web engine's processes, uses it too.

#include <optional>
#include <string>
#include <string_view>

namespace velmo::platform {

inline std::optional<std::string> rewriteOrigin(std::string_view url, std::string_view from,
                                                std::string_view to) {
    if (from.empty() || !url.starts_with(from))
        return std::nullopt;
    if (url.size() > from.size()) {
        char next = url[from.size()];
        if (next != '/' && next != '?' && next != '#')
            return std::nullopt;
    }
    std::string rewritten(to);
    rewritten += url.substr(from.size());
    return rewritten;
}

}  // namespace velmo::platform
