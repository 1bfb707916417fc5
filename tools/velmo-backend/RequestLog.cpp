#include "RequestLog.h"

#include <cstdio>

namespace velmo::backend {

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
            text += separator + key + "=" + value;
            separator = '&';
        }
    }
    text += " -> " + std::to_string(response.status);
    if (response.has_header(kNoteHeader))
        text += " (" + response.get_header_value(kNoteHeader) + ")";
    line(text);
}

}  // namespace velmo::backend
