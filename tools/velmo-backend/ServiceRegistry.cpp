/*
 * Builds the factories the backend makes its services from. Each entry is a lambda that takes the
 * shared ServiceContext and answers a new service object owned through a unique_ptr, so the caller
 * decides when to build them and holds them. The order of the entries is the order the services'
 * routes are mounted in. A new outside party is one more lambda here, placed where its routes
 * should be mounted.
 */
#include "ServiceRegistry.h"

#include "AdServerService.h"
#include "AudienceService.h"
#include "ConfigDatabaseService.h"
#include "FacebookService.h"
#include "MediaService.h"
#include "MetricsPageService.h"
#include "PackageService.h"
#include "PageTargetsService.h"
#include "PushService.h"
#include "ReadLaterService.h"
#include "SearchService.h"
#include "StoreService.h"
#include "StreamingService.h"
#include "TwitterService.h"
#include "WeatherService.h"

namespace velmo::backend {

std::vector<ServiceFactory> serviceFactories() {
    // Sixteen entries, each making one service object when the returned vector's factories are
    // called.
    return {
        [](const ServiceContext& context) -> std::unique_ptr<Service> {
            return std::make_unique<ConfigDatabaseService>(context);
        },
        [](const ServiceContext& context) -> std::unique_ptr<Service> {
            return std::make_unique<PackageService>(context);
        },
        [](const ServiceContext& context) -> std::unique_ptr<Service> {
            return std::make_unique<MetricsPageService>(context);
        },
        [](const ServiceContext& context) -> std::unique_ptr<Service> {
            return std::make_unique<StreamingService>(context);
        },
        [](const ServiceContext& context) -> std::unique_ptr<Service> {
            return std::make_unique<MediaService>(context);
        },
        [](const ServiceContext& context) -> std::unique_ptr<Service> {
            // ReadLaterService is listed twice, once per Kind, so the two parties it plays are two
            // separate service objects.
            return std::make_unique<ReadLaterService>(context, ReadLaterService::Kind::Instapaper);
        },
        [](const ServiceContext& context) -> std::unique_ptr<Service> {
            return std::make_unique<ReadLaterService>(context, ReadLaterService::Kind::Pocket);
        },
        [](const ServiceContext& context) -> std::unique_ptr<Service> {
            return std::make_unique<StoreService>(context);
        },
        [](const ServiceContext& context) -> std::unique_ptr<Service> {
            return std::make_unique<AudienceService>(context);
        },
        [](const ServiceContext& context) -> std::unique_ptr<Service> {
            return std::make_unique<AdServerService>(context);
        },
        [](const ServiceContext& context) -> std::unique_ptr<Service> {
            return std::make_unique<PushService>(context);
        },
        [](const ServiceContext& context) -> std::unique_ptr<Service> {
            return std::make_unique<SearchService>(context);
        },
        [](const ServiceContext& context) -> std::unique_ptr<Service> {
            return std::make_unique<PageTargetsService>(context);
        },
        [](const ServiceContext& context) -> std::unique_ptr<Service> {
            return std::make_unique<TwitterService>(context);
        },
        [](const ServiceContext& context) -> std::unique_ptr<Service> {
            return std::make_unique<FacebookService>(context);
        },
        [](const ServiceContext& context) -> std::unique_ptr<Service> {
            return std::make_unique<WeatherService>(context);
        },
    };
}

}  // namespace velmo::backend
