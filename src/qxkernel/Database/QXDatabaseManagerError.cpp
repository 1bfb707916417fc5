/*
 * Builds QXError values in the database download domain with the given code and message; only the
 * three-argument form sets a recovery suggestion.
 */
#include "qxkernel/Database/QXDatabaseManagerError.h"

#include <utility>

namespace velmo {

QXError QXDatabaseManagerError::errorWithMessage(std::string message, int code) {
    return QXError{std::string(kDomain), code, std::move(message), std::nullopt};
}

QXError QXDatabaseManagerError::errorWithMessage(std::string message, std::string recoveryMessage,
                                                 int code) {
    return QXError{std::string(kDomain), code, std::move(message), std::move(recoveryMessage)};
}

}  // namespace velmo
