#pragma once

// A headless platform with a plain screen on the window and the sample
// backend playing the read-later services, named by the configuration.

#include <memory>
#include <string>

#include "Classes/Database/ApplicationServices.h"
#include "platform/ui/ViewController.h"
#include "support/HeadlessTest.h"
#include "support/SampleBackend.h"

namespace velmo::testing {

// The application as far as the sharing screens ask it: online or not.
class FakeApplication : public ApplicationServices {
  public:
    int connection = 1;
    std::shared_ptr<WritableDatabaseManager> database() const override { return nullptr; }
    int internetConnectionStatus() override { return connection; }
    void updateDBAfterEnteringForeground() override {}
    bool databaseNeedsUpdateAfterEnteringForeground() const override { return false; }
    bool notificationsSuspended() const override { return false; }
    void setNotificationsSuspended(bool) override {}
    const Dictionary& launchOptions() const override { return options_; }
    void clearLaunchOptions() override { options_ = {}; }

  private:
    Dictionary options_;
};

class ReadLaterTest : public HeadlessTest {
  protected:
    void SetUp() override;

    // The front screen as the class, or null.
    template <class Screen>
    std::shared_ptr<Screen> front() {
        return std::dynamic_pointer_cast<Screen>(host().frontScreen());
    }
    // Presses the button on the front alert, checking its texts first.
    void expectAlert(const std::string& title, const std::string& message,
                     const std::string& button = "OK");
    // The last request that reached the service, as {name: value}.
    Dictionary lastArrived(const std::string& service);

    std::unique_ptr<SampleBackend> backend_;
    std::shared_ptr<ui::ViewController> root_;
    std::shared_ptr<FakeApplication> application_;
};

}  // namespace velmo::testing
