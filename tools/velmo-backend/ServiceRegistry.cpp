#include "ServiceRegistry.h"

#include "ConfigDatabaseService.h"

namespace velmo::backend {

std::vector<ServiceFactory> serviceFactories() {
    return {
        [](const ServiceContext& context) -> std::unique_ptr<Service> {
            return std::make_unique<ConfigDatabaseService>(context);
        },
    };
}

}  // namespace velmo::backend
