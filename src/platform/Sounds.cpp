/*
 * Records the name before handing it to the backend's output().
 */
#include "platform/Sounds.h"

namespace velmo::platform {

void Sounds::play(const std::string& name) {
    played_.push_back(name);
    output(name);
}

}  // namespace velmo::platform
