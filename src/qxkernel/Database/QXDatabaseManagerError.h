#pragma once

// Errors of the configuration database download: a domain, a numeric code
// and a message (the error's localised description), optionally with a
// recovery suggestion. Failures of the HTTP exchange itself reach the
// delegate as the client's own error, in the HTTP error domain.

#include <optional>
#include <string>
#include <string_view>

namespace velmo {

struct QXError {
    std::string domain;
    int code = 0;
    std::string localizedDescription;
    std::optional<std::string> recoverySuggestion;

    bool operator==(const QXError&) const = default;
};

class QXDatabaseManagerError {
  public:
    QXDatabaseManagerError() = delete;

    static constexpr std::string_view kDomain = "com.qenvo.database.ErrorDomain";
    // Errors of the HTTP exchange, carried with the client's own codes.
    static constexpr std::string_view kHttpDomain = "com.qenvo.http.ErrorDomain";

    enum Code : int {
        // Could not start, bad status, connection failed, empty body.
        kDownloadFailed = 10,
        kUpdateInProgress = 11,
        kUpdateCanceled = 12,
        // The downloaded file does not open or cannot be read back.
        kInvalidDownload = 20,
        kOpenFailed = 31,
        kWriteFailed = 32,
    };

    static QXError errorWithMessage(std::string message, int code);
    static QXError errorWithMessage(std::string message, std::string recoveryMessage, int code);
};

}  // namespace velmo
