#include "RequestLog.h"

#include <cstdio>

#include "platform/SecretText.h"

namespace velmo::backend {

namespace {

// Request values arrive decoded; a line break in one must not start a forged
// log line, so control characters are written as escapes.
std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace

void RequestLog::line(std::string_view text) {
    std::lock_guard lock(mutex_);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void RequestLog::request(const httplib::Request& request, const httplib::Response& response) {
    std::string text = request.method + " " + request.path;
    if (!request.params.empty()) {
        char separator = '?';
        for (const auto& [key, value] : request.params) {
            // Passwords and keys never reach the log.
            text += separator + key + "=" + (platform::isSecretParameter(key) ? "***" : value);
            separator = '&';
        }
    }
    text += " -> " + std::to_string(response.status);
    if (response.has_header(kNoteHeader))
        text += " (" + response.get_header_value(kNoteHeader) + ")";
    line(printable(text));
}

}  // namespace velmo::backend
