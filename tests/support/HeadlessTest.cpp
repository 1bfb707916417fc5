#include "support/HeadlessTest.h"

namespace velmo::testing {

void HeadlessTest::SetUp() {
    data_ = std::make_unique<TempDir>("velmo-data");
    buildPlatform();
}

void HeadlessTest::TearDown() {
    platform_.reset();
    data_.reset();
}

void HeadlessTest::buildPlatform() {
    platform::HeadlessOptions options;
    options.dataDirectory = data_->path();
#ifdef VELMO_BUNDLE_DIR
    // The bundle as the build lays it out (resources plus the generated
    // configuration database).
    options.bundleDirectory = VELMO_BUNDLE_DIR;
#endif
    adjustOptions(options);
    platform_ = std::make_unique<platform::HeadlessPlatform>(std::move(options));
}

void HeadlessTest::restartPlatform() {
    platform_.reset();  // writes the preferences
    buildPlatform();
}

std::string HeadlessTest::documentsPath(std::string_view name) const {
    return platform_->directories().documents() + "/" + std::string(name);
}

}  // namespace velmo::testing
