#pragma once

// The fixture for every test that needs the platform.
//
// Each test gets a fresh data directory and a HeadlessPlatform installed as
// Platform::current() (virtual clock at 2026-12-13 09:00:00 UTC, phone
// device, network on, the shipped bundle), all gone after the test. The
// platform's application context holds every process-wide object the test
// makes (configuration, managers, the bridge registry, the delegate...), so
// each test starts with none and nothing needs resetting by hand.
//
//   using velmo::testing::HeadlessTest;
//
//   TEST_F(HeadlessTest, SavesAfterADelay) {
//       thing.saveLater();            // schedules on the main loop
//       advance(5);                   // the virtual clock moves 5 s, timers run
//       EXPECT_TRUE(preferences().hasStoredValue("Saved"));
//   }
//
// To change the options (tablet, offline, another bundle or date), derive a
// fixture and override adjustOptions():
//
//   class TabletTest : public HeadlessTest {
//       void adjustOptions(velmo::platform::HeadlessOptions& o) override {
//           o.device = velmo::platform::Device::tablet();
//       }
//   };
//
// restartPlatform() builds a new platform over the same data directory, as a
// second launch of the application would (preferences are written first).
// restartApplication() only drops the application's objects (the platform's
// context) and keeps the platform: what they read from files is read again.
// Main-loop work never runs by itself: call runUntilIdle(), advance() or
// runUntil() (see HeadlessRunLoop.h). Web views the code under test made are
// in platform().webViews(); screens and alerts in host().

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/headless/HeadlessPlatform.h"
#include "support/TempDir.h"

namespace velmo::testing {

class HeadlessTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Called before each platform is built (also by restartPlatform()).
    virtual void adjustOptions(platform::HeadlessOptions& /*options*/) {}

    platform::HeadlessPlatform& platform() { return *platform_; }
    platform::HeadlessRunLoop& loop() { return platform_->loop(); }
    platform::HeadlessScreenHost& host() { return platform_->host(); }
    platform::Preferences& preferences() { return platform_->preferences(); }
    platform::NotificationCenter& notifications() { return platform_->notifications(); }

    // The data directory of this test (Documents, Library/...).
    const std::string& dataDirectory() const { return data_->path(); }
    std::string documentsPath(std::string_view name) const;

    // Shorthands for the loop.
    std::size_t runUntilIdle() { return loop().runUntilIdle(); }
    std::size_t advance(double seconds) { return loop().advance(seconds); }
    bool runUntil(const std::function<bool()>& done, double limitSeconds = 60) {
        return loop().runUntil(done, limitSeconds);
    }

    // Destroys the platform and builds a new one over the same data directory.
    void restartPlatform();
    // Destroys every object of the platform's application context; the next
    // use makes each anew, as a new start of the application would.
    void restartApplication() { platform_->context().clear(); }

  private:
    void buildPlatform();

    std::unique_ptr<TempDir> data_;
    std::unique_ptr<platform::HeadlessPlatform> platform_;
};

}  // namespace velmo::testing
