#pragma once

// Start-up tests run the application delegate on the headless platform with a
// bundle of their own (Info.plist and a shipped "Velmo.db" made by the test)
// and a local HTTP server that serves the downloadable configuration database.

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Classes/VelmoAppDelegate.h"
#include "platform/Value.h"
#include "support/HeadlessTest.h"
#include "support/LocalServer.h"
#include "support/TempDir.h"

namespace velmo::testing {

// Writes a configuration database: the "blobs" row `row` with the settings as
// an XML property list (none: no "blobs" table at all), and `items` content
// rows with their detail rows.
void writeConfigDatabase(const std::string& path, const std::optional<Dictionary>& settings,
                         int items, const std::string& row = "settings");
// The settings stored in the file's row, none when missing or undecodable.
std::optional<Value> readSettings(const std::string& path, const std::string& row = "settings");
// Rows of "content_items"; -1 when the table or the file is missing.
int countContentItems(const std::string& path);
// The raw bytes of a file ("" when missing).
std::string fileBytes(const std::string& path);

class StartupTest : public HeadlessTest {
  protected:
    static constexpr const char* kBundleVersion = "2.0";

    StartupTest();
    void TearDown() override;
    void adjustOptions(platform::HeadlessOptions& options) override;

    // Shipped settings pointing at the local server's "/Velmo.db".
    Dictionary shippedSettings(Value syncPeriod = Value(3600)) const;
    // Replaces the bundle's shipped database.
    void writeShipped(const std::optional<Dictionary>& settings, int items = 3);
    std::string shippedPath() const { return bundle_.file("Velmo.db"); }
    std::string workingPath() { return documentsPath("Velmo.db"); }
    std::string contentPath() { return documentsPath("contentVelmo.db"); }

    // What the server answers for "/Velmo.db" and "/other.db" from now on.
    void serveDownload(const std::optional<Dictionary>& settings, int items);
    // While on, download requests get no answer (for at most 30 s).
    void stallDownloads(bool stall) { stall_ = stall; }
    // Later starts (restartProcess) begin this many seconds after the real
    // time, as a start a day later would.
    void setClockOffset(double seconds) { clockOffset_ = seconds; }
    int downloadRequests() const { return requests_; }
    std::string lastRequestPath() const;

    // Makes the delegate and runs the platform callbacks of a start; the
    // loop is not run.
    std::shared_ptr<VelmoAppDelegate> launch(Dictionary launchOptions = {});
    // Ends the process: drops the delegate and rebuilds the platform over
    // the same data directory (the process-wide objects go with the old
    // platform's context).
    void restartProcess(std::shared_ptr<VelmoAppDelegate>& delegate);

    // Class names of the window's navigation stack and presented screens.
    std::vector<std::string> stack() { return host().navigationStackNames(); }
    std::vector<std::string> presented() { return host().presentedChainNames(); }
    bool mainScreenShown();
    // Titles of every alert shown so far.
    std::vector<std::string> alertTitles();

    TempDir bundle_{"velmo-bundle"};
    std::unique_ptr<LocalServer> server_;

  private:
    std::atomic<bool> stall_{false};
    double clockOffset_ = 0;
    mutable std::mutex bodyLock_;
    std::string body_;
    std::string lastPath_;
    std::atomic<int> requests_{0};
};

}  // namespace velmo::testing
