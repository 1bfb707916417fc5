#pragma once

// The services the sample backend runs. A new outside party is one more file
// under tools/velmo-backend/ and one more line in ServiceRegistry.cpp.

#include <functional>
#include <memory>
#include <vector>

#include "Service.h"

namespace velmo::backend {

using ServiceFactory = std::function<std::unique_ptr<Service>(const ServiceContext&)>;

// Every service, in the order their routes are mounted.
std::vector<ServiceFactory> serviceFactories();

}  // namespace velmo::backend
